// lorvane-cli init: installs a program folder (or completes one): the folder, the settings and
// language files, and the database with its tables.

#include "Arguments.h"
#include "Commands.h"
#include "DatabaseSession.h"

#include "app/AppSettings.h"
#include "app/ProgramFolder.h"
#include "db/ConnectionString.h"
#include "db/DatabaseFile.h"
#include "db/Installation.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

// The order of the steps matters: settings and password are checked before anything is written,
// then come the folder, the settings file and the database, and the location record is saved last.
// Running it again completes a folder that is only partly there.
int RunInitCommand(const CommandArgs& args)
{
    CArguments arguments({"--database"}, {});
    if (!arguments.Parse(args) || !arguments.Positional().empty()) {
        std::fputs("usage: lorvane-cli init [--database CONNECTION-STRING]\n", stderr);
        return 2;
    }
    CCliDatabase cli;
    if (!LoadCliSettings(cli.Session()))
        return 2;
    // Pointing the workstation at another database is a change like any other.
    if (arguments.Has("--database") && !CheckModificationPassword())
        return 2;
    QString problem;
    if (!PrepareProgramFolder(&problem))
        return Fail(problem);
    // Files already there are kept as they are.
    if (!QFileInfo::exists(ProgramFile(QString::fromLatin1(kSettingsFileName))) && !SaveSettings(cli.Session().settings))
        return Fail(QStringLiteral("cannot write the settings file in %1").arg(ProgramFolder()));

    CFingerprintDatabase& database = cli.Database();
    if (arguments.Has("--database")) {
        // The new string is held in memory only at this point; it is parsed and opened before it
        // is saved, so one that fails either step does not replace the stored location.
        database.SetConnectionString(QString::fromStdString(arguments.Value("--database")));
        if (!ParseConnectionString(database.ConnectionString(), &problem))
            return Fail(QStringLiteral("not a connection string this system can use: %1").arg(problem));
    } else if (!cli.LoadLocation()) {
        // LoadLocation has already printed its message, so only the exit code is left to give.
        return 2;
    }
    // Only an SQLite database is a file that can be created here; for another engine, or a stored
    // string that does not parse, this step is skipped and opening the connection decides.
    const auto parameters = ParseConnectionString(database.ConnectionString());
    if (parameters && parameters->engine == SqlEngine::Sqlite && !CreateDatabaseFile(parameters->database))
        return Fail(QStringLiteral("cannot create the database file %1").arg(parameters->database));
    // This needs the settings loaded at the top and the connection string set in one of the two
    // branches above.
    if (!cli.OpenConnection())
        return 2;
    if (arguments.Has("--database") && !database.SaveConnectionString())
        return Fail(QStringLiteral("cannot write the database location in %1").arg(ProgramFolder()));
    // encodeName converts the folder to the 8-bit form used for file names, which printf can take.
    std::printf("program folder: %s\ndatabase: %s\n", QFile::encodeName(ProgramFolder()).constData(), cli.Describe().c_str());
    return 0;
}
