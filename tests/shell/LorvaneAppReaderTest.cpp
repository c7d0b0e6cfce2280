// The USB reader as the application object wires it: the library named by the environment, the
// scanner type of the settings and of the Properties dialog, the reader's pictures reaching the
// dialog registered as capture target, and the plug-and-play warnings.
#include "ModalDialogs.h"
#include "ScriptedReader.h"
#include "ScriptedServices.h"
#include "TestData.h"
#include "VirtualReader.h"

#include "app/AppSettings.h"
#include "app/LangText.h"
#include "shell/LorvaneApp.h"
#include "shell/MainFrame.h"
#include "app/ProgramFolder.h"
#include "app/TextIds.h"
#include "capture/UareUCaptureDlg.h"
#include "capture/UareUReader.h"
#include "db/DatabaseFile.h"
#include "db/Installation.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "views/PropertiesDlg.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Long enough for the virtual reader to hand over a print on a loaded machine.
constexpr int kDeliveryWaitMs = 20000;

// One run of the program on a program folder with its database, with scripted services and the
// reader library given.
struct CReaderRun {
    CReaderRun(const char* library, std::int32_t scannerType)
    {
        qputenv(kReaderLibraryVariable, library);
        SetProgramFolder(dir.path());
        PrepareProgramFolder();
        const QDir home(dir.path());
        AppSettings stored;
        stored.scannerType = scannerType;
        ready = CreateDatabaseFile(home.filePath(QString::fromLatin1(kDatabaseFileName))) &&
                SaveSettings(stored, home.filePath(QString::fromLatin1(kSettingsFileName)));
        app = std::make_unique<CLorvaneApp>(services.Services());
        app->SetSplashShown(false);
        app->SetPasswordPrompt([](QWidget*, const CServices&) { return true; });
        ready = ready && app->Start(dir.path());
    }
    ~CReaderRun() { qunsetenv(kReaderLibraryVariable); }

    // The scanner chosen in the Properties dialog, confirmed with OK.
    void ChooseScanner(const char* radio)
    {
        const auto chosen = WhenOpened<CPropertiesDlg>(Opened::Modal, [radio](CPropertiesDlg* dialog) {
            dialog->findChild<QRadioButton*>(QLatin1String(radio))->setChecked(true);
            dialog->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        app->Properties();
        QVERIFY(*chosen);
    }

    QTemporaryDir dir;
    CScriptedServices services;
    std::unique_ptr<CLorvaneApp> app;
    bool ready = false;
};

} // namespace

class LorvaneAppReaderTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ResetLangText(); }
    void aFingerOnTheVirtualReaderReachesTheOpenCaptureDialog();
    void propertiesAndPlugAndPlayStartAndStopCapture();
};

void LorvaneAppReaderTest::aFingerOnTheVirtualReaderReachesTheOpenCaptureDialog()
{
    const auto set = SharedDataSet("fvc2002-db1b");
    if (set.empty())
        QSKIP("no shared prints");
    CGIA print;
    QCOMPARE(LoadImageFile((set / "101_1.tif").string(), print), ImageLoad::Loaded);
    QTemporaryDir folder;
    const QString socketPath = folder.filePath(QStringLiteral("reader.sock"));
    qputenv("FP_VIRTUAL_IMAGE", socketPath.toLocal8Bit());

    // The settings of the folder name the USB reader: capture runs once start-up is done.
    CReaderRun run(FPRINT_READER, kScannerUareU);
    QVERIFY(run.ready);
    QVERIFY2(run.app->Reader().IsCapturing(), qPrintable(run.services.prompter.Transcript()));
    QVERIFY2(run.services.prompter.Calls().isEmpty(), qPrintable(run.services.prompter.Transcript()));

    bool placed = false;
    const auto opened = WhenOpened<CUareUCaptureDlg>(Opened::Modal, [&](CUareUCaptureDlg* dialog) {
        // Without a delivery the test fails instead of waiting for ever.
        QTimer::singleShot(kDeliveryWaitMs, dialog, &QDialog::reject);
        placed = SendPrint(socketPath, print);
    });
    CGIA picture;
    const bool taken = run.app->Context().captureDialogs.captureUareU(run.app->MainFrame(), picture);
    QVERIFY(*opened);
    QVERIFY(placed);
    QVERIFY(taken);
    QCOMPARE(picture.GetWidth(), 400);
    QCOMPARE(picture.GetHeight(), 400);
    const int left = (400 - print.GetWidth()) / 2;
    const int top = (400 - print.GetHeight()) / 2;
    const int middleX = print.GetWidth() / 2;
    const int middleY = print.GetHeight() / 2;
    QCOMPARE(picture.GetRows()[std::size_t(top + middleY)][std::size_t(left + middleX)],
             print.GetRows()[std::size_t(middleY)][std::size_t(middleX)]);
    // The dialog has given the reader back: nothing is registered after it.
    QCOMPARE(run.services.capture.TargetSink(), nullptr);
    qunsetenv("FP_VIRTUAL_IMAGE");
}

void LorvaneAppReaderTest::propertiesAndPlugAndPlayStartAndStopCapture()
{
    ScriptedLibrary library;
    library.Reset(1);
    CReaderRun run(SCRIPTED_READER, kScannerCompaq);
    QVERIFY(run.ready);
    // A workstation with the parallel-port scanner never loads the reader library.
    QVERIFY(!run.app->Reader().IsCapturing());
    QCOMPARE(library.Calls(), QString());

    run.ChooseScanner("uareuRadio");
    QVERIFY(run.app->Reader().IsCapturing());
    QVERIFY2(run.services.prompter.Calls().isEmpty(), qPrintable(run.services.prompter.Transcript()));
    QCOMPARE(run.services.progress.StatusText(), LangText(TextId::kReady));

    run.services.progress.ClearTexts();
    library.SetReaders(0, kFtReaderRemoved);
    QTRY_VERIFY(!run.app->Reader().IsCapturing());
    QVERIFY2(run.services.prompter.ShowedOnlyMessage(kReaderWarning, kReaderDisconnected),
             qPrintable(run.services.prompter.Transcript()));
    QCOMPARE(run.services.progress.Texts(), QStringList{LangText(TextId::kReady)});

    run.services.prompter.ClearCalls();
    library.SetReaders(1, kFtReaderArrived);
    QTRY_VERIFY(run.app->Reader().IsCapturing());
    QVERIFY2(run.services.prompter.ShowedOnlyMessage(kReaderWarning, kReaderConnected),
             qPrintable(run.services.prompter.Transcript()));

    run.ChooseScanner("compaqRadio");
    QVERIFY(!run.app->Reader().IsCapturing());
    QCOMPARE(library.Count("FT_terminate"), 2); // after the removal and after the change of scanner
}

QTEST_MAIN(LorvaneAppReaderTest)
#include "LorvaneAppReaderTest.moc"
