#include "db/Installation.h"

#include "app/HandPictures.h"
#include "app/LangText.h"
#include "app/ProgramFolder.h"
#include "app/TextIds.h"
#include "db/ConnectionString.h"
#include "db/DatabaseFile.h"
#include "db/DatabaseSchema.h"
#include "db/FingerprintDatabase.h"

namespace {

void Report(QString* problem, const QString& text)
{
    if (problem != nullptr)
        *problem = text;
}

} // namespace

bool PrepareProgramFolder(QString* problem)
{
    if (!EnsureProgramFolder()) {
        Report(problem, QStringLiteral("cannot create the program folder %1").arg(ProgramFolder()));
        return false;
    }
    // The texts are read again from the folder, and that first reading writes the language file
    // when it is missing (a reading before the folder existed could not).
    ResetLangText();
    LangText(TextId::kUNKNOWN);
    // A picture that cannot be written only keeps the hand wizard from opening.
    InstallHandPictures();
    return true;
}

bool InstallProgramFolder(QString* problem)
{
    if (!PrepareProgramFolder(problem))
        return false;
    const QString path = ProgramFile(QString::fromLatin1(kDatabaseFileName));
    if (!CreateDatabaseFile(path)) {
        Report(problem, QStringLiteral("cannot create the database file %1").arg(path));
        return false;
    }
    // Opening adds the tables and the code rows to the empty file.
    CFingerprintDatabase database;
    if (database.OpenDatabase(SqliteConnectionString(path)) != kDatabaseOpen) {
        Report(problem, QStringLiteral("cannot create the tables of %1").arg(path));
        return false;
    }
    database.CloseDatabase();
    return true;
}
