// The desktop program meeting a database it cannot fully use at start-up: one that belongs to
// another program or to a later version, a file that is no database, one on a full device. It
// says so once, with the reason, and never changes a file it refuses.

#include "app/LangText.h"
#include "shell/LorvaneApp.h"
#include "shell/MainFrame.h"
#include "app/ProgramFolder.h"
#include "app/TextIds.h"
#include "db/DatabaseFile.h"
#include "db/Installation.h"
#include "db/FingerprintDatabase.h"
#include "BlobBytes.h"
#include "ScriptedServices.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

namespace {

struct CRun {
    explicit CRun(bool modificationAllowed = true)
    {
        app.SetSplashShown(false);
        app.SetPasswordPrompt([modificationAllowed](QWidget*, const CServices&) { return modificationAllowed; });
    }
    int Windows() { return int(app.MainFrame()->MdiArea()->subWindowList().size()); }
    CScriptedServices services;
    CLorvaneApp app{services.Services()};
};

QString DatabaseOf(const QString& folder) { return QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName)); }

// A program folder installed by a first start, holding one person.
void InstallFolderWithAPerson(const QString& folder)
{
    CRun run;
    QVERIFY(run.app.Start(folder));
    PersonRecord person;
    person.NAME = QStringLiteral("Ann");
    person.SURNAME = QStringLiteral("Brown");
    QVERIFY(run.app.Database().AddPerson(person) >= 0);
}

// Runs statements on a SQLite file of the test's own making.
void OnFile(const QString& path, const QStringList& statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString& statement : statements)
            QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
}

QByteArray Digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class StartupDatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ResetLangText(); }

    void unusableDatabaseIsToldOnceAndLeftUnchanged_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("another program's") << "foreign" << "another program";
        QTest::newRow("a later version's") << "later" << "later version";
        QTest::newRow("a table without our columns") << "columns" << "lacks columns";
        QTest::newRow("no database at all") << "text" << "not a SQLite database";
    }

    void unusableDatabaseIsToldOnceAndLeftUnchanged()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("home"));
        const QString path = DatabaseOf(folder);
        if (kind != QLatin1String("later")) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            SetProgramFolder(folder);
            PrepareProgramFolder(); // the language file, so that only the database is in question
        }
        if (kind == QLatin1String("foreign")) {
            OnFile(path, {QStringLiteral("create table notes (id int, body text)"),
                          QStringLiteral("insert into notes values (1, 'keep me')")});
        } else if (kind == QLatin1String("later")) {
            InstallFolderWithAPerson(folder);
            OnFile(path, {QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 1)});
        } else if (kind == QLatin1String("columns")) {
            OnFile(path, {QStringLiteral("create table Persons (PERID int)")});
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
        const QByteArray before = Digest(path);
        const QStringList filesBefore = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);

        CRun run;
        QVERIFY(run.app.Start(folder));

        QVERIFY2(run.services.prompter.Calls().size() == 1, qPrintable(run.services.prompter.Transcript()));
        const auto& call = run.services.prompter.Calls().first();
        QCOMPARE(call.caption, LangText(TextId::kError));
        QVERIFY2(call.text.startsWith(LangText(TextId::kCanNotCheckAndStartWorking)), qPrintable(call.text));
        QVERIFY2(call.text.contains(reason), qPrintable(call.text));
        QVERIFY(!run.app.Database().IsDatabaseOpen());
        QCOMPARE(run.Windows(), 0);
        QCOMPARE(Digest(path), before);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), filesBefore);
    }

    // The templates of a version 1.3 database are converted at start by whoever may change
    // the database; a read-only run leaves them as they are.
    void readOnlyRunConvertsNoOldTemplates()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("home"));
        InstallFolderWithAPerson(folder);
        const QByteArray blob = [] {
            const std::vector<std::uint8_t> bytes = LegacyBlob({1, 2, 3}, {4, 5, 6}, {0, 64, 255}, true);
            return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        }();
        OnFile(DatabaseOf(folder), {QStringLiteral("insert into Fingerprints (PERID, FPDESC, HAND, FINGER) values (1, 'old', 1, 2)"),
                                    QStringLiteral("insert into datafp (fpid, hand, finger, fpdata) values (1, 1, 2, x'%1')")
                                        .arg(QString::fromLatin1(blob.toHex()))});
        const auto templates = [&] {
            int count = -1;
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("counter"));
            db.setDatabaseName(DatabaseOf(folder));
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(QStringLiteral("select count(*) from datafp4")) && query.next())
                    count = query.value(0).toInt();
            }
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("counter"));
            return count;
        };
        {
            CRun readOnly(false);
            QVERIFY(readOnly.app.Start(folder));
            QVERIFY(readOnly.app.Database().IsDatabaseOpen());
        }
        QCOMPARE(templates(), 0);
        {
            CRun full;
            QVERIFY(full.app.Start(folder));
        }
        QCOMPARE(templates(), 1);
    }

    void newDatabaseRecordsItsSchemaVersion()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("home"));
        InstallFolderWithAPerson(folder);
        CRun run; // a second start finds the version and keeps it
        QVERIFY(run.app.Start(folder));
        QVERIFY(run.app.Database().IsDatabaseOpen());
        QSqlQuery query(run.app.Database().Connection());
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version")) && query.next());
        QCOMPARE(query.value(0).toInt(), kSchemaVersion);
    }

    // A sound database on a full device: SQLite cannot create the index of its log there, so
    // it is read as it is; the persons are there, and a change is refused.
    void databaseOnAFullDeviceOpensReadOnly()
    {
        if (geteuid() != 0)
            QSKIP("a full device needs a file system of the test's own (root only)");
        QTemporaryDir dir;
        const QString installed = dir.filePath(QStringLiteral("installed"));
        InstallFolderWithAPerson(installed);

        // A small file system in a mount namespace of this process: nobody else sees it, and
        // it goes when the test program ends.
        const QString full = dir.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(full));
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", QFile::encodeName(full).constData(), "tmpfs", 0, "size=2m") != 0)
            QSKIP("no mount namespace here");
        std::filesystem::copy(installed.toStdString(), (full + QStringLiteral("/home")).toStdString(),
                              std::filesystem::copy_options::recursive);
        {
            QFile filler(full + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, '\0');
            while (filler.write(block) == block.size()) {
            }
        }
        const QString folder = full + QStringLiteral("/home");
        const QByteArray before = Digest(DatabaseOf(folder));

        CRun run;
        QVERIFY(run.app.Start(folder));

        CFingerprintDatabase& database = run.app.Database();
        QVERIFY(database.IsDatabaseOpen());
        QVERIFY(database.IsReadOnly());
        QVERIFY2(run.services.prompter.Calls().size() == 1, qPrintable(run.services.prompter.Transcript()));
        QVERIFY(run.services.prompter.Calls().first().text.contains(QLatin1String("no space left on the device")));
        QCOMPARE(run.Windows(), 2);
        int persons = 0;
        database.EnumeratePersons([&](const PersonRecord&) { return ++persons, 0; });
        QCOMPARE(persons, 1);
        PersonRecord another;
        another.NAME = QStringLiteral("Carl");
        QVERIFY(database.AddPerson(another) < 0);
        QCOMPARE(Digest(DatabaseOf(folder)), before);
        umount2(QFile::encodeName(full).constData(), MNT_DETACH);
    }
};

QTEST_MAIN(StartupDatabaseTest)
#include "StartupDatabaseTest.moc"
