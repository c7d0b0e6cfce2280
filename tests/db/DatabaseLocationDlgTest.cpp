// The "Database location" command and the data-source dialog behind its "&Change" button: the
// string in use, the location record, reopening the database, and the strings the data-source
// dialog makes (never with a password).

#include "FindControl.h"
#include "ModalDialogs.h"
#include "ScriptedServices.h"
#include "TestData.h"
#include "app/AppContext.h"
#include "app/LangText.h"
#include "app/ProgramFolder.h"
#include "db/ConnectionString.h"
#include "db/DataSourceDlg.h"
#include "db/DatabaseFile.h"
#include "db/DatabaseLocationDlg.h"
#include "db/FingerprintDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QTest>

#include <functional>
#include <memory>

namespace {

QString PathOf(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// A program folder with its database open, as the program has it when the command starts.
struct Workstation {
    Workstation()
    {
        SetProgramFolder(PathOf(folder.Path()));
        first = PathOf(folder / "DataBase" / "dbf.sqlite");
        second = PathOf(folder / "second.sqlite");
        CreateDatabaseFile(first);
        CreateDatabaseFile(second);
        app.connectionString = SqliteConnectionString(first);
        opened = database.OpenDatabase(app.connectionString);
        app.refreshEventViews = [this] { ++eventRefreshes; };
        app.refreshManagerViews = [this] { ++managerRefreshes; };
    }
    ~Workstation() { SetProgramFolder({}); }

    // What the location record holds; empty when there is none.
    QString SavedString() const
    {
        if (!QFileInfo::exists(PathOf(folder / kLocationRecordName)))
            return {};
        CFingerprintDatabase reader;
        reader.LoadConnectionString();
        return reader.ConnectionString();
    }

    // Answers the location dialog: types `text` (unless null) and presses `button`. Records
    // whether the database was closed while the dialog was open.
    std::shared_ptr<bool> Answer(const QString& text, const char* button)
    {
        return WhenOpened<CDatabaseLocationDlg>(Opened::Modal, [this, text, button](CDatabaseLocationDlg* dialog) {
            closedMeanwhile = !database.IsDatabaseOpen();
            shownText = Control<QLineEdit>(*dialog, "connectionEdit")->text();
            if (!text.isNull())
                Control<QLineEdit>(*dialog, "connectionEdit")->setText(text);
            Click(*dialog, button);
        });
    }

    CTempDir folder;
    QString first;
    QString second;
    CFingerprintDatabase database;
    AppSettings settings;
    EventColumns eventColumns;
    ManagerColumns managerColumns;
    CScriptedServices services;
    CAppContext app{database, settings, eventColumns, managerColumns, services.Services(), false, {}, {}, {}, {}, {}, {}, {}};
    int opened = kConnectFailed;
    int eventRefreshes = 0;
    int managerRefreshes = 0;
    bool closedMeanwhile = false;
    QString shownText;
};

// One choice of the data-source dialog: the engine and the fields typed.
struct SourceChoice {
    bool postgres = false;
    QString file;
    QString host;
    QString port;
    QString database;
    QString user;
};

SourceChoice File(const QString& file)
{
    return {false, file, {}, {}, {}, {}};
}

SourceChoice Server(const QString& host, const QString& port, const QString& database, const QString& user = {})
{
    return {true, {}, host, port, database, user};
}

void Choose(const CDataSourceDlg& dialog, const SourceChoice& choice)
{
    Control<QRadioButton>(dialog, choice.postgres ? "postgresRadio" : "sqliteRadio")->click();
    const std::pair<const char*, QString> fields[] = {{"fileEdit", choice.file},     {"hostEdit", choice.host},
                                                      {"portEdit", choice.port},     {"databaseEdit", choice.database},
                                                      {"userEdit", choice.user}};
    for (const auto& [name, text] : fields) {
        auto* edit = Control<QLineEdit>(dialog, name);
        edit->clear();
        // The fields of the other engine are gray: what they hold is filled in, not typed.
        if (edit->isEnabled())
            QTest::keyClicks(edit, text);
        else
            edit->setText(text);
    }
}

} // namespace

Q_DECLARE_METATYPE(SourceChoice)

class DatabaseLocationDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitLangText(QString()); }
    void dialogShowsTheStringInUse();
    void okSavesTheNewStringAndReopens();
    void cancelKeepsTheStringAndStillReopens();
    void failedSaveShowsItsMessageAndKeepsTheNewString();
    void stringThatOpensNothing_data();
    void stringThatOpensNothing();
    void changeReplacesTheTextOnlyWhenConfirmed();

    void dataSourceMakesBothKinds_data();
    void dataSourceMakesBothKinds();
    void dataSourceOpensOnTheStringAndNeverShowsAPassword();
    void dataSourceRefusesWhatTheStoreRefuses_data();
    void dataSourceRefusesWhatTheStoreRefuses();
    void browseFillsTheFileUnlessCancelled();
    void testConnectionSaysWhetherItWorks_data();
    void testConnectionSaysWhetherItWorks();
};

void DatabaseLocationDlgTest::dialogShowsTheStringInUse()
{
    CScriptedServices services;
    const QString text = QStringLiteral("Driver=QPSQL;Host=/run/postgresql;Database=lorvane");
    CDatabaseLocationDlg dialog(text, services.Services());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Database location"));
    QCOMPARE(Control<QLineEdit>(dialog, "connectionEdit")->text(), text);
    QVERIFY(!Control<QLineEdit>(dialog, "connectionEdit")->accessibleName().isEmpty());
    QCOMPARE(Control<QPushButton>(dialog, "changeButton")->text(), QStringLiteral("&Change"));
    QCOMPARE(Control<QPushButton>(dialog, "okButton")->text(), QStringLiteral("OK"));
    QCOMPARE(Control<QPushButton>(dialog, "cancelButton")->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog.ConnectionString(), text);
}

void DatabaseLocationDlgTest::okSavesTheNewStringAndReopens()
{
    Workstation station;
    QCOMPARE(station.opened, kDatabaseOpen);
    const QString chosen = SqliteConnectionString(station.second);
    auto answered = station.Answer(chosen, "okButton");

    RunDatabaseLocation(nullptr, station.app);

    QVERIFY(*answered);
    QCOMPARE(station.shownText, SqliteConnectionString(station.first));
    QVERIFY(station.closedMeanwhile);
    QCOMPARE(station.app.connectionString, chosen);
    QCOMPARE(station.SavedString(), chosen);
    QVERIFY(station.database.IsDatabaseOpen());
    QCOMPARE(station.database.ConnectionString(), chosen);
    QVERIFY2(station.services.prompter.Calls().isEmpty(), qPrintable(station.services.prompter.Transcript()));
    QCOMPARE(station.services.progress.WaitsBegun(), 1);
    QCOMPARE(station.services.progress.WaitDepth(), 0);
    QCOMPARE(station.eventRefreshes, 1);
    QCOMPARE(station.managerRefreshes, 1);
}

void DatabaseLocationDlgTest::cancelKeepsTheStringAndStillReopens()
{
    Workstation station;
    const QString before = station.app.connectionString;
    auto answered = station.Answer(SqliteConnectionString(station.second), "cancelButton");

    RunDatabaseLocation(nullptr, station.app);

    QVERIFY(*answered);
    QVERIFY(station.closedMeanwhile);
    QCOMPARE(station.app.connectionString, before);
    QCOMPARE(station.SavedString(), QString());
    QVERIFY(station.database.IsDatabaseOpen());
    QCOMPARE(station.database.ConnectionString(), before);
    QVERIFY(station.services.prompter.Calls().isEmpty());
    QCOMPARE(station.services.progress.WaitsBegun(), 1);
    QCOMPARE(station.eventRefreshes, 1);
    QCOMPARE(station.managerRefreshes, 1);
}

void DatabaseLocationDlgTest::failedSaveShowsItsMessageAndKeepsTheNewString()
{
    Workstation station;
    // A program folder that is a file: the location record cannot be created in it.
    const QString blocked = PathOf(station.folder / "blocked");
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    SetProgramFolder(blocked);
    const QString chosen = SqliteConnectionString(station.second);
    auto answered = station.Answer(chosen, "okButton");

    RunDatabaseLocation(nullptr, station.app);

    QVERIFY(*answered);
    QVERIFY2(station.services.prompter.ShowedOnlyMessage(QString(), LangText(5098)),
             qPrintable(station.services.prompter.Transcript()));
    QCOMPARE(station.app.connectionString, chosen);
    QVERIFY(station.database.IsDatabaseOpen());
    QCOMPARE(station.database.ConnectionString(), chosen);
}

void DatabaseLocationDlgTest::stringThatOpensNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("missing file") << QStringLiteral("Driver=QSQLITE;Database=%1/missing.sqlite");
    QTest::newRow("in-memory database") << QStringLiteral("Driver=QSQLITE;Database=:memory:");
    QTest::newRow("no driver") << QStringLiteral("nonsense");
    QTest::newRow("port out of range") << QStringLiteral("Driver=QPSQL;Host=localhost;Port=0;Database=x");
}

void DatabaseLocationDlgTest::stringThatOpensNothing()
{
    QFETCH(QString, text);
    Workstation station;
    if (text.contains(QLatin1String("%1")))
        text = text.arg(PathOf(station.folder.Path()));
    auto answered = station.Answer(text, "okButton");

    RunDatabaseLocation(nullptr, station.app);

    QVERIFY(*answered);
    QVERIFY2(station.services.prompter.ShowedOnlyMessage(QStringLiteral("Error"),
                                                         QStringLiteral("Can not open Fingerprint database.")),
             qPrintable(station.services.prompter.Transcript()));
    QCOMPARE(station.services.prompter.Calls().first().icon, IPrompter::Icon::Error);
    QVERIFY(!station.database.IsDatabaseOpen());
    // The operator's string is kept, so the next start shows it to be corrected.
    QCOMPARE(station.app.connectionString, text);
    QCOMPARE(station.SavedString(), text);
    QVERIFY(!QFileInfo::exists(PathOf(station.folder / "missing.sqlite")));
    QCOMPARE(station.services.progress.WaitDepth(), 0);
}

void DatabaseLocationDlgTest::changeReplacesTheTextOnlyWhenConfirmed()
{
    for (const bool confirm : {true, false}) {
        Workstation station;
        QString afterChange;
        bool sourceShown = false;
        const QString chosen = station.second;
        auto answered = WhenOpened<CDatabaseLocationDlg>(Opened::Modal, [&](CDatabaseLocationDlg* dialog) {
            auto source = WhenOpened<CDataSourceDlg>(Opened::Modal, [&](CDataSourceDlg* sourceDialog) {
                sourceShown = Control<QRadioButton>(*sourceDialog, "sqliteRadio")->isChecked() &&
                              Control<QLineEdit>(*sourceDialog, "fileEdit")->text() == station.first;
                Control<QLineEdit>(*sourceDialog, "fileEdit")->setText(chosen);
                Click(*sourceDialog, confirm ? "okButton" : "cancelButton");
            });
            Click(*dialog, "changeButton");
            QVERIFY(*source);
            afterChange = dialog->ConnectionString();
            Click(*dialog, "okButton");
        });

        RunDatabaseLocation(nullptr, station.app);

        QVERIFY(*answered);
        QVERIFY(sourceShown);
        const QString expected = confirm ? SqliteConnectionString(chosen) : SqliteConnectionString(station.first);
        QCOMPARE(afterChange, expected);
        QCOMPARE(station.app.connectionString, expected);
        QVERIFY(station.database.IsDatabaseOpen());
    }
}

void DatabaseLocationDlgTest::dataSourceMakesBothKinds_data()
{
    QTest::addColumn<SourceChoice>("choice");
    QTest::addColumn<QString>("expected");

    QTest::newRow("SQLite file") << SourceChoice{false, "/data/fp base.sqlite", "ignored", "1", "ignored", "ignored"}
                                 << "Driver=QSQLITE;Database=/data/fp base.sqlite";
    QTest::newRow("server with every field")
        << SourceChoice{true, "/ignored.sqlite", "db.example", "5433", "lorvane", "operator"}
        << "Driver=QPSQL;Host=db.example;Port=5433;Database=lorvane;User=operator";
    QTest::newRow("socket folder, libpq's port and user")
        << SourceChoice{true, QString(), " /run/postgresql ", QString(), "lorvane", QString()}
        << "Driver=QPSQL;Host=/run/postgresql;Database=lorvane";
    // Whatever a field holds stays the value of its own key.
    QTest::newRow("semicolons in the file")
        << SourceChoice{false, "/srv/x;Driver=QPSQL;Host=server", "", "", "", ""}
        << "Driver=QSQLITE;Database=\"/srv/x;Driver=QPSQL;Host=server\"";
    QTest::newRow("quote in the file") << SourceChoice{false, "/srv/say \"hi\".sqlite", "", "", "", ""}
                                       << "Driver=QSQLITE;Database=\"/srv/say \"\"hi\"\".sqlite\"";
    QTest::newRow("semicolon in the user") << SourceChoice{true, "", "h", "", "fp", "a;Password=x"}
                                           << "Driver=QPSQL;Host=h;Database=fp;User=\"a;Password=x\"";
}

void DatabaseLocationDlgTest::dataSourceMakesBothKinds()
{
    QFETCH(SourceChoice, choice);
    QFETCH(QString, expected);
    CScriptedServices services;
    CDataSourceDlg dialog(QStringLiteral("Driver=QSQLITE;Database=/old.sqlite"), services.Services());
    Choose(dialog, choice);

    Click(dialog, "okButton");

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.ConnectionString(), expected);
    QVERIFY(services.prompter.Calls().isEmpty());
    // Read back, the string gives the fields as they were typed.
    const auto parsed = ParseConnectionString(dialog.ConnectionString());
    QVERIFY(parsed);
    QCOMPARE(parsed->engine, choice.postgres ? SqlEngine::Postgres : SqlEngine::Sqlite);
    QCOMPARE(parsed->database, choice.postgres ? choice.database.trimmed() : choice.file.trimmed());
    if (choice.postgres)
        QCOMPARE(parsed->user, choice.user.trimmed());
}

void DatabaseLocationDlgTest::dataSourceOpensOnTheStringAndNeverShowsAPassword()
{
    CScriptedServices services;
    CDataSourceDlg dialog(QStringLiteral("Driver=QPSQL;Host=/run/pg;Port=5433;Database=fp;User=op;Password=secret"),
                          services.Services());

    QVERIFY(Control<QRadioButton>(dialog, "postgresRadio")->isChecked());
    QVERIFY(!Control<QLineEdit>(dialog, "fileEdit")->isEnabled());
    QCOMPARE(Control<QLineEdit>(dialog, "hostEdit")->text(), QStringLiteral("/run/pg"));
    QCOMPARE(Control<QLineEdit>(dialog, "portEdit")->text(), QStringLiteral("5433"));
    QCOMPARE(Control<QLineEdit>(dialog, "databaseEdit")->text(), QStringLiteral("fp"));
    QCOMPARE(Control<QLineEdit>(dialog, "userEdit")->text(), QStringLiteral("op"));
    for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        QVERIFY(!edit->text().contains(QLatin1String("secret")));
        QVERIFY2(!edit->accessibleName().isEmpty(), qPrintable(edit->objectName()));
    }

    Click(dialog, "okButton");

    QCOMPARE(dialog.ConnectionString(), QStringLiteral("Driver=QPSQL;Host=/run/pg;Port=5433;Database=fp;User=op"));
}

void DatabaseLocationDlgTest::dataSourceRefusesWhatTheStoreRefuses_data()
{
    QTest::addColumn<SourceChoice>("choice");
    QTest::addColumn<QString>("focused");

    QTest::newRow("no file") << File("  ") << "fileEdit";
    QTest::newRow("in-memory database") << File(":memory:") << "fileEdit";
    QTest::newRow("in-memory URI") << File("file:fp?mode=memory") << "fileEdit";
    QTest::newRow("port not a number") << Server("h", "54x", "fp") << "portEdit";
    QTest::newRow("port beyond 65535") << Server("h", "70000", "fp") << "portEdit";
}

void DatabaseLocationDlgTest::dataSourceRefusesWhatTheStoreRefuses()
{
    QFETCH(SourceChoice, choice);
    QFETCH(QString, focused);
    CScriptedServices services;
    const QString before = QStringLiteral("Driver=QSQLITE;Database=/old.sqlite");
    CDataSourceDlg dialog(before, services.Services());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    Choose(dialog, choice);

    Click(dialog, "okButton");

    QVERIFY(dialog.isVisible());
    QCOMPARE(services.prompter.Calls().size(), 1);
    QVERIFY(!services.prompter.Calls().first().text.isEmpty());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QCOMPARE(dialog.ConnectionString(), before);
}

void DatabaseLocationDlgTest::browseFillsTheFileUnlessCancelled()
{
    CScriptedServices services;
    CDataSourceDlg dialog(QStringLiteral("Driver=QSQLITE;Database=/old/fp.sqlite"), services.Services());
    services.files.QueueAnswer(QStringLiteral("/new/chosen.sqlite"));

    Click(dialog, "browseButton");
    QCOMPARE(Control<QLineEdit>(dialog, "fileEdit")->text(), QStringLiteral("/new/chosen.sqlite"));
    Click(dialog, "browseButton"); // cancelled: the queue is empty
    QCOMPARE(Control<QLineEdit>(dialog, "fileEdit")->text(), QStringLiteral("/new/chosen.sqlite"));
    QCOMPARE(services.files.Captions().size(), 2);

    Click(dialog, "okButton");
    QCOMPARE(dialog.ConnectionString(), QStringLiteral("Driver=QSQLITE;Database=/new/chosen.sqlite"));
}

void DatabaseLocationDlgTest::testConnectionSaysWhetherItWorks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("works");
    QTest::newRow("database file") << "DataBase/dbf.sqlite" << true;
    QTest::newRow("missing file") << "missing.sqlite" << false;
    QTest::newRow("not a database") << "notes.txt" << false;
}

void DatabaseLocationDlgTest::testConnectionSaysWhetherItWorks()
{
    QFETCH(QString, file);
    QFETCH(bool, works);
    Workstation station;
    QFile notes(PathOf(station.folder / "notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(4096, 'x'));
    notes.close();
    const QString path = PathOf(station.folder.Path()) + QLatin1Char('/') + file;
    const QStringList connections = QSqlDatabase::connectionNames();
    CScriptedServices services;
    CDataSourceDlg dialog(SqliteConnectionString(path), services.Services());

    Click(dialog, "testButton");

    QCOMPARE(services.prompter.Calls().size(), 1);
    const QString said = services.prompter.Calls().first().text;
    QVERIFY2(said.startsWith(works ? QLatin1String("The connection works") : QLatin1String("The connection does not work")),
             qPrintable(said));
    QVERIFY(dialog.isHidden() || dialog.result() == 0); // the dialog stays as it was
    QCOMPARE(QSqlDatabase::connectionNames(), connections);
    QCOMPARE(QFileInfo::exists(path), file != QLatin1String("missing.sqlite"));
    // The program's own connection was not touched.
    QVERIFY(station.database.IsDatabaseOpen());
    QCOMPARE(station.services.progress.WaitsBegun(), 0);
    QCOMPARE(services.progress.WaitDepth(), 0);
}

QTEST_MAIN(DatabaseLocationDlgTest)
#include "DatabaseLocationDlgTest.moc"
