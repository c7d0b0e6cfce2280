// The desktop program's application object and main window: start-up with and without a
// database, the installation of a new program folder, the three menus, the read-only mode, the
// database commands and the files written at the end of the run.

#include "app/AppSettings.h"
#include "app/ColumnWidths.h"
#include "app/LangText.h"
#include "shell/LorvaneApp.h"
#include "shell/MainFrame.h"
#include "app/TextIds.h"
#include "app/ProgramFolder.h"
#include "db/ConnectionString.h"
#include "db/DatabaseFile.h"
#include "db/Installation.h"
#include "enroll/Enrollment.h"
#include "enroll/QualityTexts.h"
#include "enroll/ServiceFunctions.h"
#include "search/Identification.h"
#include "views/PropertiesDlg.h"
#include "FixedClock.h"
#include "PrintSamples.h"
#include "views/FingerprintTypesDlg.h"
#include "ModalDialogs.h"
#include "ScriptedServices.h"
#include "views/FingerprintView.h"
#include "views/PersonsDataDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// One run of the program on a program folder of its own, with scripted services.
struct CRun {
    // The password prompt is replaced by a fixed answer, so modificationAllowed decides whether
    // the run is in read-only mode. Both replacements are made before a test calls Start, which
    // would otherwise show the splash window and ask for the password.
    explicit CRun(bool modificationAllowed = true)
    {
        app.SetSplashShown(false);
        app.SetPasswordPrompt([modificationAllowed](QWidget*, const CServices&) { return modificationAllowed; });
    }
    // A folder that does not exist yet: the first start installs it.
    QString NewFolder() const { return dir.filePath(QStringLiteral("home")); }
    // A folder that exists, with its language file, but has no database.
    QString EmptyFolder() const
    {
        // Makes the temporary folder itself the program folder and prepares it without a database.
        // Several tests call this twice in one run, once to write settings and once to start, and
        // get the same path both times.
        SetProgramFolder(dir.path());
        PrepareProgramFolder();
        return dir.path();
    }
    CMainFrame& Frame() { return *app.MainFrame(); }
    QAction* Action(const char* name) { return Frame().Action(name); }
    int Windows() { return int(Frame().MdiArea()->subWindowList().size()); }

    // The order of the members matters: app is built from services, and destruction runs
    // backwards, so the application goes first, then its services, and the folder is removed last.
    QTemporaryDir dir;
    CScriptedServices services;
    CLorvaneApp app{services.Services()};
};

QString Text(std::int32_t number) { return LangText(number); }

// The menu bar as the operator sees it: one line per popup, its items separated by " | ", a
// separator as "-", a gray entry marked "(gray)", a submenu's items in brackets.
QString DescribeMenu(const QList<QAction*>& actions)
{
    // Calls itself for submenus. A gray submenu with one gray item gives "&Add
    // fingerprints(gray)[Add single &finger(gray)]". The ampersands of the shortcuts stay in the
    // text, so a moved shortcut fails the comparison too. Invisible entries are left out, which
    // makes a hidden entry look the same as a missing one.
    QStringList items;
    for (QAction* action : actions) {
        if (!action->isVisible())
            continue;
        QString item = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (!action->isEnabled())
            item += QStringLiteral("(gray)");
        if (action->menu() != nullptr)
            item += QStringLiteral("[") + DescribeMenu(action->menu()->actions()) + QStringLiteral("]");
        items.append(item);
    }
    return items.join(QStringLiteral(" | "));
}

QStringList DescribeMenuBar(CMainFrame& frame)
{
    // An invisible popup gives no line at all. The list expected for the main menu, for example,
    // has no Window line, while those of the two document menus have one.
    QStringList popups;
    for (QAction* popup : frame.menuBar()->actions())
        if (popup->isVisible())
            popups.append(popup->text() + QStringLiteral(": ") + DescribeMenu(popup->menu()->actions()));
    return popups;
}

} // namespace

// Each test builds its own CRun on a temporary folder, calls Start and then works the program as
// an operator would, by triggering actions found by their object names. The results are read from
// the scripted prompter's calls, the progress texts, the windows and the files. Tests that need
// two runs start a second CRun on the folder of the first, so what survives has to pass through
// the files.
class LorvaneAppTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and each data row. The texts are shared by the
    // whole process and the tests compare with them, so they are reset before a run starts.
    void init() { ResetLangText(); }

    void firstStartInstallsTheFolderAndOpensBothWindows()
    {
        // NewFolder names a folder that isn't there yet, which makes Start install the database
        // and the language file. An empty prompter transcript shows that this happens without a
        // question or a warning.
        CRun run;
        QVERIFY(run.app.Start(run.NewFolder()));
        const QDir home(run.NewFolder());
        QVERIFY(QFile::exists(home.filePath(QString::fromLatin1(kDatabaseFileName))));
        QVERIFY(QFile::exists(home.filePath(QString::fromLatin1(kLanguageFileName))));
        QVERIFY2(run.services.prompter.Calls().isEmpty(), qPrintable(run.services.prompter.Transcript()));
        QVERIFY(run.app.Database().IsDatabaseOpen());

        QCOMPARE(run.Frame().Views(WindowKind::EventViewer).size(), 1);
        QCOMPARE(run.Frame().Views(WindowKind::Manager).size(), 1);
        // The manager opens last and is the active window.
        QCOMPARE(run.Frame().ActiveKind(), WindowKind::Manager);

        // The expected sequence is Ready, database initialization, the database's own progress up
        // to its Ready, opening the events, opening the manager, Ready. No Ready stands between
        // the two openings.
        const QStringList texts = run.services.progress.Texts();
        const QStringList opening{Text(TextId::kOpeningEventsData), Text(TextId::kOpeningFingerprintManagerData),
                                  Text(TextId::kReady)};
        // At least five texts are needed so that the positions counted from the end, down to the
        // fourth from last, exist.
        QVERIFY2(texts.size() > 4, qPrintable(texts.join(QLatin1Char('/'))));
        QCOMPARE(texts.mid(0, 2), (QStringList{Text(TextId::kReady), Text(TextId::kDatabaseInitialization)}));
        QCOMPARE(texts.mid(texts.size() - 3), opening);
        // The database's own progress lies in between, ending with its "Ready".
        QCOMPARE(texts[texts.size() - 4], Text(TextId::kReady));
        QCOMPARE(run.Frame().windowTitle(), QStringLiteral("Lorvane 1.4"));
    }

    // The folder's path is one value of the default connection string, whatever it holds.
    void folderNamesCannotAddConnectionKeys()
    {
        // Put unquoted into a connection string, "site;one" and "site;two" would both be cut to
        // "site", and the third name would switch the engine to another server's. The last one has
        // blanks at its ends and quotes inside. Parsing the string again must give back the
        // folder's path unchanged.
        QTemporaryDir dir;
        for (const char* name : {"site;one", "site;two", "x;Driver=QPSQL;Host=server;Database=fp", " spaced \"q\" "}) {
            CRun run;
            const QString folder = dir.filePath(QString::fromUtf8(name));
            QVERIFY2(run.app.Start(folder), name);
            QVERIFY2(run.app.Database().IsDatabaseOpen(), name);
            const auto parameters = ParseConnectionString(run.app.Context().connectionString);
            QVERIFY2(parameters && parameters->engine == SqlEngine::Sqlite, name);
            QCOMPARE(parameters->database, QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName)));
            // A size above zero shows that the database was really created at this path, and not
            // merely named in the string.
            QVERIFY2(QFileInfo(parameters->database).size() > 0, name);
        }
        // Nothing was opened beside the folders, where the path would have been cut.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("site"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x"))));
    }

    void staleReplacementsAreRemovedAtStart()
    {
        CRun run;
        const QDir folder(run.EmptyFolder());
        // The age decides: the files set two hours back are removed, while the one written just
        // now stays although its name fits. The old .notes file stays because of its name.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * 3600);
        const auto make = [&](const char* name, const QDateTime& time) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            // QVERIFY returns from the lambda alone. The test function goes on after such a
            // failure, but the test is already marked as failed.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("half a record");
            // The data is flushed before the time is set, as a later write would bring the
            // modification time back to now. setFileTime needs the file to be open.
            file.flush();
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        };
        for (const char* name : {".prp.new-1a2b", ".eva.new-ffff", ".mva.new-0", ".dtbl.new-9"})
            make(name, old);
        make(".prp.new-abcd", QDateTime::currentDateTime()); // another program's write in progress
        make(".notes.new-1", old);                          // not one of ours

        QVERIFY(run.app.Start(folder.path()));

        // The names begin with a dot, so they are listed only with QDir::Hidden. entryList sorts
        // by name, which puts .notes before .prp.
        const QStringList left = folder.entryList({QStringLiteral(".*.new-*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(left, (QStringList{QStringLiteral(".notes.new-1"), QStringLiteral(".prp.new-abcd")}));
    }

    // Fingerprints are personal data: under a permissive umask a new folder and its files are
    // still the user's only; a folder others may write is pointed out at every start.
    void folderIsPrivateAndOpenOnesAreWarnedOf()
    {
        // With a umask of 0 nothing is taken away from the modes the program asks for, so what is
        // found afterwards is the program's own doing. The umask belongs to the process and is put
        // back as soon as the run is over.
        const mode_t umaskBefore = umask(0);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        {
            CRun run;
            QVERIFY(run.app.Start(home));
            QVERIFY2(run.services.prompter.Calls().isEmpty(), qPrintable(run.services.prompter.Transcript()));
            // Finish writes the files kept from run to run. The block ends here so that the first
            // run is gone before the modes are read.
            run.app.Finish();
        }
        umask(umaskBefore);
        // Gives the nine permission bits, or -1 for a path that can't be read, which equals none
        // of the expected modes.
        const auto mode = [](const QString& path) {
            struct stat info {};
            return stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
        };
        const QDir folder(home);
        QCOMPARE(mode(home), 0700);
        QCOMPARE(mode(folder.filePath(QStringLiteral("DataBase"))), 0700);
        for (const char* name : {"DataBase/dbf.sqlite", "prp", "eva", "mva", "language.txt", "hsel.bmp"})
            QVERIFY2(mode(folder.filePath(QString::fromLatin1(name))) == 0600, name);

        QFile lala(folder.filePath(QStringLiteral("lala")));
        QVERIFY(lala.open(QIODevice::WriteOnly));
        lala.close();
        // A folder that its group or others may write is warned of by its own path. In the last
        // case the folder is 0755, writable by its owner alone, so the one warning has to come
        // from the 0666 file and must name it.
        const struct {
            const char* name;
            mode_t folderMode, lalaMode;
            bool warned;
        } cases[] = {
            {"private", 0700, 0600, false},
            {"folder open to all", 0777, 0600, true},
            {"folder open to the group", 0770, 0600, true},
            {"password record open", 0755, 0666, true},
        };
        for (const auto& c : cases) {
            QVERIFY(chmod(QFile::encodeName(home).constData(), c.folderMode) == 0);
            QVERIFY(chmod(QFile::encodeName(lala.fileName()).constData(), c.lalaMode) == 0);
            // A new run for each case, as the modes are looked at during Start.
            CRun run;
            QVERIFY(run.app.Start(home));
            const auto& calls = run.services.prompter.Calls();
            QVERIFY2(calls.size() == (c.warned ? 1 : 0), c.name);
            if (c.warned)
                QVERIFY2(calls.first().text.contains(c.lalaMode == 0666 ? lala.fileName() : home), c.name);
        }
        chmod(QFile::encodeName(home).constData(), 0700);
    }

    void startWithoutDatabaseShowsTheMainMenuOnly()
    {
        CRun run;
        // The folder exists but holds no database. Start still returns true: the operator gets one
        // message and a main window without documents, and the progress texts go from
        // initialization straight back to Ready.
        QVERIFY(run.app.Start(run.EmptyFolder()));
        QVERIFY(!run.app.Database().IsDatabaseOpen());
        QVERIFY2(run.services.prompter.ShowedOnlyMessage(Text(TextId::kError), Text(TextId::kCanNotConnectToTheDatabase)),
                 qPrintable(run.services.prompter.Transcript()));
        QCOMPARE(run.services.progress.Texts(),
                 (QStringList{Text(TextId::kReady), Text(TextId::kDatabaseInitialization), Text(TextId::kReady)}));
        QCOMPARE(run.Windows(), 0);
        QCOMPARE(run.Frame().ActiveKind(), WindowKind::None);
        // An existing folder is never installed over.
        QVERIFY(!QFile::exists(QDir(run.EmptyFolder()).filePath(QString::fromLatin1(kDatabaseFileName))));
    }

    void startupTraceRecordsEveryStatusText()
    {
        QTemporaryDir traceDir;
        const QString trace = traceDir.filePath(QStringLiteral("trace.txt"));
        // The variable is set just for the construction of CRun and removed before Start, so the
        // application has to take the path when it is built. The run is held by a pointer to make
        // that moment explicit.
        qputenv("LORVANE_STARTUP_TRACE", trace.toUtf8());
        auto run = std::make_unique<CRun>();
        qunsetenv("LORVANE_STARTUP_TRACE");
        QVERIFY(run->app.Start(run->NewFolder()));
        QFile file(trace);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each line ends with a line end, so splitting leaves an empty last entry. Taking it off
        // also proves that the last line was finished. The file is read while the run is still
        // alive, so the lines must already have reached the disk.
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines, run->services.progress.Texts());
    }

    void menusFollowTheActiveWindow_data()
    {
        // The menus are put together from shared pieces, so a row shows what is special to its
        // window. Without a document there is Database location but no Window menu, the manager
        // enables the add commands and has the template commands, and the event viewer has the
        // print commands.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("menus");
        const QString operations = QStringLiteral("&Operations: &Verification | &Identification | - | "
                                                  "&Fingerprint database | &Event viewer | &Refresh database | - | ");
        const QString addGray = QStringLiteral("&Add fingerprints(gray)[Add single &finger(gray) | Add &left hand(gray) | "
                                               "Add &right hand(gray) | Add &both hands(gray)]");
        const QString addEnabled = QStringLiteral("&Add fingerprints[Add single &finger | Add &left hand | "
                                                  "Add &right hand | Add &both hands]");
        const QString rest = QStringLiteral(" | - | Import &database ver 1.3 | - | E&xit");
        const QString print = QStringLiteral("&Print... | Print Pre&view | P&rint Setup... | - | ");
        const QString settings = QStringLiteral("&Settings: &Properties | &Fingerprint types | "
                                                "&Change database modification password");
        const QString view = QStringLiteral("&View: &Toolbar | &Status Bar");
        const QString window = QStringLiteral("&Window: &Cascade | &Tile | &Arrange Icons");
        const QString help = QStringLiteral("&Help: &About Lorvane...");
        QTest::newRow("main menu") << int(WindowKind::None)
                                   << QStringList{operations + addGray + rest,
                                                  settings + QStringLiteral(" | &Database location"), view, help};
        QTest::newRow("manager menu") << int(WindowKind::Manager)
                                      << QStringList{operations + addEnabled +
                                                         QStringLiteral(" | Import fingerprint &template | "
                                                                        "Export finger&print template") +
                                                         rest,
                                                     settings, view, window, help};
        QTest::newRow("event viewer menu") << int(WindowKind::EventViewer)
                                           << QStringList{operations + print + addGray + rest, settings, view, window, help};
    }

    void menusFollowTheActiveWindow()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, menus);
        CRun run;
        QVERIFY(run.app.Start(run.NewFolder()));
        QMdiArea* area = run.Frame().MdiArea();
        if (kind == int(WindowKind::None)) {
            // Closed document windows are deleted later, through an event. No event loop runs
            // between here and the checks, so the deferred deletions are carried out by hand.
            area->closeAllSubWindows();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            // The view is the widget inside the sub-window, so its parent is what the area can
            // activate.
            area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(
                run.Frame().Views(WindowKind(kind)).front()->parentWidget()));
        }
        QCOMPARE(int(run.Frame().ActiveKind()), kind);
        QCOMPARE(DescribeMenuBar(run.Frame()), menus);
    }

    void readOnlyModeGraysTheAddCommands_data()
    {
        QTest::addColumn<bool>("allowed");
        // The column is the answer of the password prompt and at the same time the enabled state
        // expected of the commands that change data.
        QTest::newRow("password known") << true;
        QTest::newRow("read-only") << false;
    }

    void readOnlyModeGraysTheAddCommands()
    {
        QFETCH(bool, allowed);
        CRun run(allowed);
        QVERIFY(run.app.Start(run.NewFolder()));
        QCOMPARE(run.Frame().ActiveKind(), WindowKind::Manager);
        QCOMPARE(run.app.Context().modificationAllowed, allowed);
        // The submenu and its four entries are checked one by one, since each entry is an action
        // of its own with its own enabled state.
        for (const char* name : {"addFingerprintsMenu", "addSingleFingerAction", "addLeftHandAction",
                                 "addRightHandAction", "addBothHandsAction"})
            QVERIFY2(run.Action(name)->isEnabled() == allowed, name);
        // Another data source for every later run, or templates rewritten from an old database,
        // are changes as well; Database location is in the main menu only.
        QCOMPARE(run.Action("importDatabaseAction")->isEnabled(), allowed);
        // Database location is offered without a document, so the windows are closed to get the
        // main menu. The import is in both menus and has to be gray in both.
        run.Frame().MdiArea()->closeAllSubWindows();
        QCOMPARE(run.Frame().ActiveKind(), WindowKind::None);
        for (const char* name : {"databaseLocationAction", "importDatabaseAction"})
            QVERIFY2(run.Action(name)->isEnabled() == allowed, name);
        // The searches stay open to everybody.
        QVERIFY(run.Action("verificationAction")->isEnabled());
        QVERIFY(run.Action("identificationAction")->isEnabled());
    }

    void addCommandReachesTheActiveManagerAndItsModeOutlivesTheRun()
    {
        CRun run;
        const QString folder = run.NewFolder();
        QVERIFY(run.app.Start(folder));
        // The start value 0xFF differs from the mode expected below, so a command that doesn't
        // reach the hook fails the comparison.
        std::uint8_t asked = 0xFF;
        // The enrolment is replaced by a hook that notes the mode and returns no fingerprints. The
        // command takes its full way through the active manager without a dialog and without
        // changing the database.
        run.app.Context().enrolment.enrolHand = [&asked](QWidget*, std::uint8_t mode, std::int32_t) {
            asked = mode;
            return std::vector<EnrolledFingerprint>{};
        };
        run.Action("addLeftHandAction")->trigger();
        QCOMPARE(asked, kAddLeftHand);
        auto* manager = qobject_cast<CFingerprintView*>(run.Frame().MdiArea()->currentSubWindow()->widget());
        QVERIFY(manager);
        QCOMPARE(manager->Button("addFingerprintsButton")->text(), Text(TextId::kAddLeftHand));
        // Finish writes the manager's mode to the folder. The second run starts on the same folder
        // and has to show the text of the left hand on its button before a command has been given.
        run.app.Finish();

        CRun again;
        QVERIFY(again.app.Start(folder));
        manager = qobject_cast<CFingerprintView*>(again.Frame().MdiArea()->currentSubWindow()->widget());
        QCOMPARE(manager->Button("addFingerprintsButton")->text(), Text(TextId::kAddLeftHand));
    }

    void databaseCommandsRefuseWithoutDatabase_data()
    {
        // One row for each command, by the action's object name; Qt Test pairs this with the test
        // function of the same name without _data, further below.
        QTest::addColumn<QString>("action");
        for (const char* name : {"verificationAction", "identificationAction", "fingerprintDatabaseAction", "eventViewerAction"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // A refresh puts back the status text it found, which may name a person just deleted or
    // renamed: after the manager's changes the status bar names the person now current.
    void statusBarNamesThePersonCurrentAfterAChange()
    {
        CRun run;
        QVERIFY(run.app.Start(run.NewFolder()));
        // The persons go straight into the database, behind the open windows. The manager doesn't
        // show them until the refresh, which makes John Smith, the first added, the current
        // person.
        for (const auto& [name, surname] : {std::pair{"John", "Smith"}, std::pair{"Ann", "Brown"}}) {
            PersonRecord person;
            person.NAME = QString::fromLatin1(name);
            person.SURNAME = QString::fromLatin1(surname);
            QVERIFY(run.app.Database().AddPerson(person) >= 0);
        }
        run.Action("refreshDatabaseAction")->trigger();
        QCOMPARE(run.services.progress.StatusText(), QStringLiteral("Current person:John Smith."));
        const QWidget& manager = *run.Frame().Views(WindowKind::Manager).first();
        auto button = [&manager](const char* name) { return manager.findChild<QPushButton*>(QString::fromLatin1(name)); };

        // The answer is queued before the click, because the click runs the whole command,
        // question included, before it returns.
        run.services.prompter.QueueAnswer(IPrompter::Answer::Yes);
        button("deletePersonButton")->click();
        QCOMPARE(run.services.progress.StatusText(), QStringLiteral("Current person:Ann Brown."));

        // The edit dialog is modal and holds the click until it closes, so what is to be done in
        // it is arranged first. The returned flag tells afterwards whether the dialog opened at
        // all.
        const auto renamed = WhenOpened<CPersonsDataDlg>(Opened::Modal, [](CPersonsDataDlg* dialog) {
            dialog->SetTexts(QStringLiteral("Anne"), QStringLiteral("Browning"), QString());
            dialog->accept();
        });
        button("editPersonButton")->click();
        QVERIFY(*renamed);
        QCOMPARE(run.services.progress.StatusText(), QStringLiteral("Current person:Anne Browning."));

        // Deleting the last person leaves nobody to name, and the status goes back to Ready.
        run.services.prompter.QueueAnswer(IPrompter::Answer::Yes);
        button("deletePersonButton")->click();
        QCOMPARE(run.services.progress.StatusText(), Text(TextId::kReady));
    }

    void databaseCommandsRefuseWithoutDatabase()
    {
        QFETCH(QString, action);
        CRun run;
        int dialogs = 0;
        // Both searches are replaced by a counter, so the test can tell that a refused command
        // stops before its dialog.
        run.app.SetVerificationDialog([&dialogs](QWidget*, CAppContext&) { ++dialogs; });
        run.app.SetIdentificationDialog([&dialogs](QWidget*, CAppContext&) { ++dialogs; });
        QVERIFY(run.app.Start(run.EmptyFolder()));
        // Start has already shown that it can't connect. That message is cleared, otherwise
        // ShowedOnlyMessage would find two.
        run.services.prompter.ClearCalls();
        run.Action(action.toLatin1().constData())->trigger();
        QVERIFY2(run.services.prompter.ShowedOnlyMessage(Text(TextId::kError), Text(TextId::kNotConnectedToTheDatabase)),
                 qPrintable(run.services.prompter.Transcript()));
        QCOMPARE(dialogs, 0);
        QCOMPARE(run.Windows(), 0);
    }

    void searchesRunTheirDialogsWithADatabase()
    {
        CRun run;
        QStringList ran;
        // The replaced dialogs note their names, so the list shows that each command runs its own
        // dialog, once and in the order of the commands.
        run.app.SetVerificationDialog([&ran](QWidget*, CAppContext&) { ran.append(QStringLiteral("verification")); });
        run.app.SetIdentificationDialog([&ran](QWidget*, CAppContext&) { ran.append(QStringLiteral("identification")); });
        QVERIFY(run.app.Start(run.NewFolder()));
        run.Action("verificationAction")->trigger();
        run.Action("identificationAction")->trigger();
        QCOMPARE(ran, (QStringList{QStringLiteral("verification"), QStringLiteral("identification")}));
        QVERIFY2(run.services.prompter.Calls().isEmpty(), qPrintable(run.services.prompter.Transcript()));
        // The verification is logged, so the event viewers are refreshed after it.
        QVERIFY(run.services.progress.Texts().contains(Text(TextId::kRefreshingEventsData)));
    }

    void fingerprintTypesCommandOpensItsDialog_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::newRow("modification allowed") << true;
        QTest::newRow("read-only") << false;
    }

    void fingerprintTypesCommandOpensItsDialog()
    {
        QFETCH(bool, allowed);
        CRun run(allowed);
        QVERIFY(run.app.Start(run.NewFolder()));
        run.services.prompter.ClearCalls();
        QString caption;
        // Starts as the opposite of what is expected, so the comparison can't succeed unless the
        // dialog has really set it.
        bool editable = !allowed;
        auto opened = WhenOpened<CFingerprintTypesDlg>(Opened::Modal, [&](CFingerprintTypesDlg* dialog) {
            caption = dialog->windowTitle();
            editable = dialog->Editable();
            dialog->accept();
        });
        run.Action("fingerprintTypesAction")->trigger();
        QVERIFY(*opened);
        QCOMPARE(caption, Text(TextId::kFingerprintsTypes));
        QCOMPARE(editable, allowed);
        QVERIFY2(run.services.prompter.Calls().isEmpty(), qPrintable(run.services.prompter.Transcript()));
    }

    // Start opens one manager and one event viewer. Two more commands make three managers, as an
    // open window is not reused, and one more event viewer makes two and becomes the active
    // window.
    void fingerprintDatabaseTwiceOpensTwoWindows()
    {
        CRun run;
        QVERIFY(run.app.Start(run.NewFolder()));
        run.Action("fingerprintDatabaseAction")->trigger();
        run.Action("fingerprintDatabaseAction")->trigger();
        QCOMPARE(run.Frame().Views(WindowKind::Manager).size(), 3);
        run.Action("eventViewerAction")->trigger();
        QCOMPARE(run.Frame().Views(WindowKind::EventViewer).size(), 2);
        QCOMPARE(run.Frame().ActiveKind(), WindowKind::EventViewer);
    }

    // A new event viewer opens wide enough for its whole form (which longer texts widen), as
    // far as the main window's area allows, rather than at the usual share of the area.
    void newDocumentWindowShowsItsWholeForm()
    {
        CRun run;
        QVERIFY(run.app.Start(run.NewFolder()));
        run.Frame().show();
        const auto* form = qobject_cast<QScrollArea*>(run.Frame().Views(WindowKind::EventViewer).front())->widget();
        const int least = form->minimumWidth();
        QMdiArea& area = *run.Frame().MdiArea();
        // The frame's width less the viewport's is what surrounds the area. With a frame of 1000,
        // a viewport of 980 and a least width of 500 the new width is 1000 - 980 + 600 = 620,
        // which leaves a viewport of 600, a fifth more than the form needs.
        run.Frame().resize(run.Frame().width() - area.viewport()->width() + least * 6 / 5, run.Frame().height());
        // Sizes follow through events and layouts, so the check is repeated while the event loop
        // runs. The new viewer must not be opened before the area has its width, since it is
        // measured against it.
        QTRY_COMPARE(area.viewport()->width(), least * 6 / 5);
        run.Action("eventViewerAction")->trigger();
        auto* viewer = qobject_cast<QScrollArea*>(run.Frame().Views(WindowKind::EventViewer).back());
        QTRY_VERIFY(viewer->viewport()->width() >= least);
        QVERIFY(viewer->parentWidget()->width() <= area.viewport()->width());
    }

    // One printer serves the run: the paper chosen in Print Setup is the paper Print uses, and
    // Print writes the active event viewer's report to the file the print dialog names.
    void printSetupCarriesIntoPrint()
    {
        CRun run;
        QVERIFY(run.app.Start(run.NewFolder()));
        // The manager is active after Start, but the print commands belong to the event viewer's
        // menu and print the active one.
        run.Frame().MdiArea()->setActiveSubWindow(
            qobject_cast<QMdiSubWindow*>(run.Frame().Views(WindowKind::EventViewer).front()->parentWidget()));
        const auto setup = WhenOpened<QPageSetupDialog>(Opened::Modal, [](QPageSetupDialog* dialog) {
            // The list of paper sizes is a child of Qt's own page set-up dialog, found by its
            // object name. The entry is searched by how it starts, because more text may follow
            // the name of the size.
            auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
            if (sizes != nullptr)
                sizes->setCurrentIndex(sizes->findText(QStringLiteral("Letter"), Qt::MatchStartsWith));
            dialog->accept();
        });
        run.Action("printSetupAction")->trigger();
        QVERIFY(*setup);

        const QString pdf = run.dir.filePath(QStringLiteral("events.pdf"));
        QPageSize::PageSizeId paper = QPageSize::Custom;
        const auto print = WhenOpened<QPrintDialog>(Opened::Modal, [&](QPrintDialog* dialog) {
            // The paper is read from the printer the print dialog was given, before anything in
            // that dialog is changed. Letter can then be found there only if the printer carries
            // it over from the set-up.
            paper = dialog->printer()->pageLayout().pageSize().id();
            // The file name field of Qt's print dialog; with a PDF name in it the report goes to a
            // file and the test needs no printer.
            dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(pdf);
            dialog->accept();
        });
        run.Action("printAction")->trigger();
        QVERIFY(*print);
        QCOMPARE(paper, QPageSize::Letter);
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void refreshDatabaseRefreshesManagersThenEvents()
    {
        CRun run;
        QVERIFY(run.app.Start(run.NewFolder()));
        // Marks persons, fingerprints and templates as changed. The checks after the command show
        // which marks the refresh has used up: the persons' is gone, while the other two remain.
        run.app.Database().RefreshChanged(kAllChanged);
        // Start has left texts of its own. Counting them first lets mid(before) give just those of
        // the refresh, where each of the two steps ends with Ready.
        const qsizetype before = run.services.progress.Texts().size();
        run.Action("refreshDatabaseAction")->trigger();
        // The event viewer's refresh lists the persons again for its chooser, reading them anew.
        QVERIFY(!run.app.Database().IsChanged(kPersonsChanged));
        QVERIFY(run.app.Database().IsChanged(kFingerprintsChanged));
        QVERIFY(run.app.Database().IsChanged(kTemplatesChanged));
        const QString ready = Text(TextId::kReady);
        QCOMPARE(run.services.progress.Texts().mid(before),
                 (QStringList{Text(TextId::kRefreshingFingerprintManagerData), ready,
                              Text(TextId::kRefreshingEventsData), ready}));
        // Depth 0 means that each start of a wait display was matched by its end.
        QCOMPARE(run.services.progress.WaitDepth(), 0);
    }

    void importWithoutDatabaseReportsItsFailure()
    {
        CRun run;
        QVERIFY(run.app.Start(run.EmptyFolder()));
        // The failed connection at start has left a message, which must not count as one of the
        // import.
        run.services.prompter.ClearCalls();
        run.Action("importDatabaseAction")->trigger();
        QVERIFY2(run.services.prompter.ShowedOnlyMessage(QStringLiteral("Lorvane 1.4"), Text(TextId::kErrorImportingDatabase)),
                 qPrintable(run.services.prompter.Transcript()));
        // The wait display has to be taken back on the way out of a failure too, or the program
        // would go on looking busy.
        QCOMPARE(run.services.progress.WaitDepth(), 0);
    }

    void exitWritesColumnsAndSettings()
    {
        CRun run;
        QVERIFY(run.app.Start(run.NewFolder()));
        // The values are changed in memory and at scattered positions of the column lists, so a
        // file that stores defaults or shifts the columns by one is noticed.
        run.app.Settings().freezingThreshold = 9;
        run.app.Context().eventColumns.widths[5] = 321;
        run.app.Context().managerColumns.personWidths[3] = 123;
        // The window must be normal before it gets its place, as the maximized state is stored as
        // well and is expected to be false.
        run.Frame().showNormal();
        run.Frame().setGeometry(40, 50, 700, 500);
        // The exit command closes the window; the files are looked at after Finish, which ends the
        // run.
        run.Action("exitAction")->trigger();
        QVERIFY(!run.Frame().isVisible());
        run.app.Finish();
        QVERIFY2(run.services.prompter.Calls().isEmpty(), qPrintable(run.services.prompter.Transcript()));

        const QDir home(run.NewFolder());
        // Loaded into a new object, so the values found can't be left over from the running
        // program.
        AppSettings settings;
        LoadSettings(settings, {}, home.filePath(QString::fromLatin1(kSettingsFileName)));
        QCOMPARE(settings.freezingThreshold, 9);
        QVERIFY(!settings.mainWindowMaximized);
        // The rectangle is checked just for having a width, since a window system may place or
        // size a window differently from what was asked.
        QVERIFY(settings.mainWindowRect.right > settings.mainWindowRect.left);
        EventColumns events;
        LoadEventColumns(events, home.filePath(QString::fromLatin1(kEventColumnsFileName)));
        QCOMPARE(events.widths[5], 321.0f);
        ManagerColumns managers;
        LoadManagerColumns(managers, home.filePath(QString::fromLatin1(kManagerColumnsFileName)));
        QCOMPARE(managers.personWidths[3], 123.0f);
    }

    // What the operator confirms in Properties is what the next quality validation and the next
    // search work with: rotation, thresholds, modes and full search all arrive through the
    // application context.
    void propertiesReachTheNextQualityValidationAndSearch()
    {
        if (WorkflowPrints().empty())
            QSKIP("fvc2002-db1b is not present");
        CRun run;
        QVERIFY(run.app.Start(run.NewFolder()));
        CAppContext& context = run.app.Context();
        // A new folder starts with default settings, so the engine made from a default AppSettings
        // is the state to compare with.
        const EngineSettings before = EngineSettingsFrom(AppSettings{});
        QCOMPARE(context.engine.params, before.params);

        const auto confirmed = WhenOpened<CPropertiesDlg>(Opened::Modal, [](CPropertiesDlg* dialog) {
            auto* rotation = dialog->findChild<QLineEdit*>(QStringLiteral("rotationEdit"));
            // Ctrl+A selects the number shown, so typing 20 replaces it instead of adding to it.
            // The other fields are also worked by keys: Space turns full search on, End goes to
            // the last position or choice, and Home to the first.
            rotation->setFocus();
            QTest::keyClick(rotation, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(rotation, QStringLiteral("20"));
            QTest::keyClick(dialog->findChild<QCheckBox*>(QStringLiteral("fullSearchCheck")), Qt::Key_Space);
            QTest::keyClick(dialog->findChild<QSlider*>(QStringLiteral("matchingSlider")), Qt::Key_End);
            QTest::keyClick(dialog->findChild<QComboBox*>(QStringLiteral("matchingFarList")), Qt::Key_End);
            QTest::keyClick(dialog->findChild<QComboBox*>(QStringLiteral("qualityControlFarList")), Qt::Key_Home);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        run.Action("propertiesAction")->trigger();
        QVERIFY(*confirmed);
        // The same choices made in code: the last slider position and the last choice are their
        // counts less one, and the first choice is 0. The engine made from them is what the
        // dialog's result has to agree with.
        AppSettings chosen;
        chosen.allowedRotation = 20;
        chosen.fullSearch = true;
        chosen.matchingSlider = kSpeedQualityPositions - 1;
        chosen.matchingFalseAcceptance = kFalseAcceptanceChoices - 1;
        chosen.qualityControlFalseAcceptance = 0;
        const EngineSettings after = EngineSettingsFrom(chosen);
        // If both sets of parameters were equal, the comparisons below would hold even for a
        // dialog that changes nothing.
        QVERIFY(after.params != before.params);

        // The quality of 101_1 judged against 101_2, as the quality button does it.
        const auto verdict = [](const EngineSettings& engine) {
            // Both prints are extracted, matched and judged with the engine given, so the text
            // reflects extraction settings, rotation and threshold together. A failed extraction
            // gives an empty text.
            CFingerSample target;
            CFingerSample second;
            if (!ExtractPrint("101_1.tif", target, engine) || !ExtractPrint("101_2.tif", second, engine))
                return QString();
            return QualityMessage(target.Match(second, engine.allowedRotation, engine),
                                  engine.sample.enrollmentThreshold);
        };
        // The two texts have to differ for the message shown to tell which settings were used.
        QVERIFY(verdict(after) != verdict(before));
        CFingerSample target;
        QVERIFY(ExtractPrint("101_1.tif", target, context.engine));
        // The file dialog's answer is queued first, as the validation asks for the second print as
        // soon as it is called.
        run.services.files.QueueAnswer(QString::fromStdString((WorkflowPrints() / "101_2.tif").string()));
        ValidateQuality(run.app.MainFrame(), context, target, ImageSource::File);
        QVERIFY2(run.services.prompter.ShowedOnlyMessage(QString(), verdict(after)),
                 qPrintable(run.services.prompter.Transcript()));

        // Two owners of the same finger: the full search reports both, at the new threshold.
        for (const char* print : {"101_1.tif", "101_3.tif"}) {
            PersonRecord person{0, QString::fromLatin1(print), QStringLiteral("Owner"), QString()};
            // AddPerson returns 0 on success and fills in PERID, which starts as 0 and is used for
            // the enrolment below.
            QCOMPARE(context.database.AddPerson(person), 0);
            CFingerSample sample;
            QVERIFY(ExtractPrint(print, sample, context.engine));
            // The samples are passed as pointers, so sample has to live until EnrollFingerprint
            // returns; both are local to one pass of the loop.
            const std::array<const CFingerSample*, 1> samples{&sample};
            QCOMPARE(EnrollFingerprint(context.database, EnrollTarget{person.PERID, 1, 2, QString()}, samples,
                                       context.engine)
                         .result,
                     EnrollResult::Enrolled);
        }
        CFingerSample probe;
        QVERIFY(ExtractPrint("101_2.tif", probe, context.engine));
        const CFixedClock clock(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
        const IdentificationOutcome outcome = IdentifyFingerprint(context.database, probe, 0, 0, clock, context.engine);
        QCOMPARE(outcome.result, IdentifyResult::Found);
        QCOMPARE(outcome.threshold, after.sample.matchingThreshold);
        QVERIFY(outcome.duplicates);
    }

    void settingsOfTheFolderAreReadAtStartup()
    {
        CRun run;
        AppSettings stored;
        stored.mainWindowMaximized = false;
        stored.mainWindowRect = {30, 40, 630, 520};
        stored.scannerType = kScannerUareU;
        stored.allowedRotation = 45;
        stored.matchingSlider = 4;
        // Start reads the settings, so the file has to be in the folder before it. EmptyFolder
        // gives the same path again for the start itself.
        QVERIFY(SaveSettings(stored, QDir(run.EmptyFolder()).filePath(QString::fromLatin1(kSettingsFileName))));
        QList<std::int32_t> applied;
        // The hook is set before Start, since the scanner type is applied during it. The last call
        // is what counts, however many there were.
        run.app.SetScannerTypeHook([&applied](std::int32_t type) { applied.append(type); });
        QVERIFY(run.app.Start(run.EmptyFolder()));
        QCOMPARE(run.app.Context().engine.allowedRotation, 45);
        QCOMPARE(run.app.Context().engine.params, EngineSettingsFrom(stored).params);
        QCOMPARE(applied.back(), kScannerUareU);
        QVERIFY(!run.Frame().isMaximized());
        // The stored rectangle runs from 30 to 630, which gives a frame width of 600.
        QCOMPARE(run.Frame().frameGeometry().width(), 600);
    }

    void storedPlaceNoScreenShowsFallsBackToTheScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("kept");
        // The places are computed from the screen the test runs on. Available geometry leaves out
        // panels and docks, where a window could be covered.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("on the screen") << QRect(screen.topLeft() + QPoint(30, 40), QSize(400, 300)) << true;
        // The left edge lies 200 beyond the right end of the screen, so no part of the window
        // would show. In the next row the window itself is partly visible, but its top is 60 above
        // the screen and the title bar can't be reached.
        QTest::newRow("on a monitor taken away") << QRect(screen.right() + 200, screen.top() + 40, 400, 300) << false;
        QTest::newRow("title bar above the screen") << QRect(screen.left() + 30, screen.top() - 60, 400, 300) << false;
        QTest::newRow("damaged") << QRect(-900000, 900000, 99999, 88888) << false;
    }

    void storedPlaceNoScreenShowsFallsBackToTheScreen()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, kept);
        CRun run;
        AppSettings settings;
        settings.mainWindowMaximized = false;
        // The stored right and bottom lie one past the last pixel: left 30 and width 400 give 430,
        // whereas QRect::right() would give 429 and make the window one pixel narrower.
        settings.mainWindowRect = {stored.left(), stored.top(), stored.left() + stored.width(), stored.top() + stored.height()};
        QVERIFY(SaveSettings(settings, QDir(run.EmptyFolder()).filePath(QString::fromLatin1(kSettingsFileName))));
        QVERIFY(run.app.Start(run.EmptyFolder()));
        const QRect frame = run.Frame().frameGeometry();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // A usable place has to come back exactly. For the others it is enough that the whole
        // frame lies on the screen, and the message shows where it went.
        if (kept)
            QCOMPARE(frame, stored);
        else
            QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                            .arg(frame.width()).arg(frame.height())));
    }

    void cascadeKeepsTheDocumentsUsable()
    {
        CRun run;
        QVERIFY(run.app.Start(run.NewFolder()));
        run.Frame().showNormal();
        run.Frame().resize(1000, 760);
        // Stacking order runs from the bottom to the top, so windows[1] is the topmost one. The
        // list is taken before the cascade, and the same two windows are followed through it.
        const QList<QMdiSubWindow*> windows = run.Frame().MdiArea()->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(windows.size(), 2);
        // One as it opened, one made too small to work in.
        const QSize opened = windows[0]->size();
        windows[1]->resize(150, 100);
        run.Action("cascadeAction")->trigger();
        // A window large enough to work in keeps its size. The next one is moved 28 to the right
        // and 28 down, which leaves the title bar below it in sight, and the active window stays
        // active.
        QCOMPARE(windows[0]->size(), opened);
        QCOMPARE(windows[1]->pos() - windows[0]->pos(), QPoint(28, 28));
        QCOMPARE(run.Frame().MdiArea()->activeSubWindow(), windows[1]);
        // The small one now has the size a window opens with.
        run.Action("fingerprintDatabaseAction")->trigger();
        // The window just opened is now the active one and gives the size to compare with, so the
        // test doesn't depend on a fixed number.
        QCOMPARE(windows[1]->size(), run.Frame().MdiArea()->activeSubWindow()->size());
    }
};

QTEST_MAIN(LorvaneAppTest)
#include "LorvaneAppTest.moc"
