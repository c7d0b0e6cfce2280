/*
 * Drives the scan dialog on simulated or scripted scanner ports and checks its texts, layout,
 * slider values, live view, accepted picture and settings file. Each test builds its own ScanRig,
 * changes settings, options or context, makes the dialog, and then calls Open, which starts the
 * live view or falls back to single frames. Frames arrive through the event loop, so the tests
 * wait on the repaint counter, on the capture thread ending or on a button before they look at
 * results. What the scanner was programmed with is read from the port after Stop, while the dialog
 * still owns it. Close then destroys the dialog, which writes the settings file that some tests
 * read back.
 */
#include "CheckerboardPrint.h"
#include "FindControl.h"
#include "RepaintCounter.h"
#include "ScriptedPort.h"
#include "ScriptedServices.h"
#include "ScannedPrint.h"
#include "TestData.h"

#include "app/AppSettings.h"
#include "app/DialogUnits.h"
#include "app/LangText.h"
#include "app/TextIds.h"
#include "capture/ScanFingerprintDlg.h"
#include "capture/ScannerSettingsFile.h"
#include "capture/SimulatedScanner.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"
#include "match/MatchFeatures.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// A real print when the shared ones are there, so the live view shows what a finger gives.
CGIA ShownPrint()
{
    CGIA print;
    const auto set = SharedDataSet("fvc2004-db2b");
    if (!set.empty())
        LoadImageFile((set / "101_1.tif").string(), print);
    // An absent data set and a load that leaves the picture empty both end here, so the tests
    // using it also run without the shared prints.
    return print.IsEmpty() ? CheckerboardPrint() : print;
}

// Builds the contents of a settings file: the magic without its terminating zero, then brightness
// and contrast as 32-bit values, lowest byte first. Brightness 240 becomes F0 00 00 00, and -5
// becomes FB FF FF FF, because the cast to unsigned keeps the two's complement bits.
QByteArray SettingsBytes(const char* magic, std::int32_t brightness, std::int32_t contrast)
{
    QByteArray bytes(magic);
    for (std::int32_t value : {brightness, contrast})
        for (int i = 0; i < 4; ++i)
            bytes.append(char(std::uint32_t(value) >> (8 * i)));
    return bytes;
}

// A scan dialog on a scanner port with its settings file in a fresh folder; the live view is its
// own, so a test can act as a system without threads.
struct ScanRig {
    // The options point into the rig itself (target, context), so a rig has to stay where it was
    // built. Tests change settings, options and context after this and before they make the
    // dialog.
    ScanRig()
    {
        settings.automaticFreezing = false; // runs until stopped unless a test freezes it
        options.target = &target;
        options.enrollment = false;
        options.pause = 0ms;
        options.context = &context;
        options.settingsFile = SettingsFile();
    }
    QString SettingsFile() const { return QString::fromStdString((folder / "sst").string()); }
    // Has to run before the dialog is made and opened. The file is closed when the function
    // returns, so its bytes are on disk by then. QVERIFY returns without a value on failure, which
    // is why this returns void.
    void WriteSettingsFile(const QByteArray& bytes) const
    {
        QFile file(SettingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Makes the dialog without opening it, so a test can still act on the port before Open. The
    // counter watches from here on and therefore misses none of the dialog's frames.
    CScanFingerprintDlg& Make(std::unique_ptr<IParallelPort> scannerPort, QWidget* owner = nullptr)
    {
        dialog = std::make_unique<CScanFingerprintDlg>(services.Services(), settings, std::move(scannerPort), options, owner);
        repaints.Watch(*dialog);
        return *dialog;
    }
    CScanFingerprintDlg& MakeSimulated(const CGIA& print, const SimulationOptions& simulation = {})
    {
        // The raw pointer is taken before ownership moves to the dialog; it lets tests place the
        // finger and read what was programmed for as long as the dialog lives.
        auto owned = std::make_unique<CSimulatedPort>(print, simulation);
        port = owned.get();
        return Make(std::move(owned));
    }
    // Cancels the dialog (its live view stops); the dialog and its port are still there.
    void Stop()
    {
        // Visibility alone is not enough: some tests open the dialog and never show it, yet its
        // capture thread runs. A dialog that has already closed is left alone and so keeps its
        // result.
        if (dialog->isVisible() || CaptureThreadExists(context))
            dialog->reject();
    }
    // Cancels and destroys the dialog, which writes the settings file; its port goes with it.
    void Close()
    {
        Stop();
        dialog.reset();
        // The port died with the dialog, so the pointer must not outlive it. Anything a test wants
        // from the port has to be read between Stop and Close.
        port = nullptr;
    }
    // Finds a control by object name at any depth. The result is null when no child has both that
    // name and that type, and the tests use it unchecked, so renaming a control in the dialog
    // means renaming it here.
    template <typename T>
    T* Control(const char* name) const
    {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* Button(const char* name) const { return Control<QPushButton>(name); }

    // Members are destroyed in reverse order, so when a failed check ends a test before Close, the
    // dialog goes first. Its destructor still writes the settings file and may report an error,
    // which needs the folder and the services alive. Keep the dialog last.
    CTempDir folder;
    CScriptedServices services;
    AppSettings settings;
    CaptureContext context;
    CGIA target;
    ScanDialogOptions options;
    CRepaintCounter repaints;
    // Not owned. Set by MakeSimulated only; it stays null for tests that hand their own port to
    // Make.
    CSimulatedPort* port = nullptr;
    std::unique_ptr<CScanFingerprintDlg> dialog;
};

QString Text(std::int32_t id) { return LangText(id); }

} // namespace

// QtTest runs the private slots in the order declared here, and a slot with a _data partner once
// per row of that partner. The tests share no rig, but two of them touch state of the whole
// process: scannedPrintMatchesTheOriginal sets the engine settings, and
// rightToLeftSettingsReadFromTheRight turns the layout direction and restores it.
class ScanFingerprintDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ResetLangText(); }
    void opensOnTheLiveViewWithItsTextsAndSizes();
    void withoutSettingsFileTheDefaultsAreShownSentAndWritten();
    void settingsFileIsReadAsTheFileSays_data();
    void settingsFileIsReadAsTheFileSays();
    void slidersSendTheirBytes_data();
    void slidersSendTheirBytes();
    void defaultsButtonRestoresThePositionsAndReprograms();
    void settingsFileThatCannotBeWrittenIsReported();
    void noScannerClosesWithTheMessage();
    void freezingStopsTheLiveViewAndAcceptsWhenAsked_data();
    void freezingStopsTheLiveViewAndAcceptsWhenAsked();
    void enrolmentFlagChoosesTheFreezingSetting_data();
    void enrolmentFlagChoosesTheFreezingSetting();
    void scanButtonStopsAndRestartsTheLiveView();
    void cancelStopsTheLiveViewAndLeavesTheTarget();
    void withoutThreadsEachScanTakesOneFrame();
    void withoutThreadsTwoFailedReadsAreReported();
    void scannedPrintMatchesTheOriginal();
    void rightToLeftSettingsReadFromTheRight();
};

void ScanFingerprintDlgTest::opensOnTheLiveViewWithItsTextsAndSizes()
{
    ScanRig rig;
    CScanFingerprintDlg& dialog = rig.MakeSimulated(ShownPrint());
    // On the glass before Open, so the first frame already has a finger to show.
    rig.port->PlaceFinger();
    QVERIFY(dialog.Open());
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Scan fingerprint"));
    QCOMPARE(rig.Button("scanButton")->text(), QStringLiteral("&Stop"));
    QCOMPARE(rig.Button("okButton")->text(), QStringLiteral("&Accept"));
    // There is nothing to accept while the picture is still live.
    QVERIFY(!rig.Button("okButton")->isEnabled());
    QCOMPARE(rig.Button("cancelButton")->text(), QStringLiteral("Cancel"));
    QCOMPARE(rig.Button("settingsCheck")->text(), QStringLiteral("Se&ttings>>"));
    // One letter per line makes the caption run downwards. Read aloud that would be single
    // letters, hence the separate accessible name checked next.
    QCOMPARE(rig.Button("defaultsButton")->text(), QStringLiteral("&D\ne\nf\na\nu\nl\nt\ns"));
    QCOMPARE(rig.Button("defaultsButton")->accessibleName(), QStringLiteral("Defaults"));
    auto* brightness = rig.Control<QSlider>("brightnessSlider");
    auto* contrast = rig.Control<QSlider>("contrastSlider");
    QCOMPARE(std::pair(brightness->minimum(), brightness->maximum()), std::pair(155, 255));
    QCOMPARE(brightness->tickInterval(), 10);
    QCOMPARE(std::pair(contrast->minimum(), contrast->maximum()), std::pair(0, 3));
    QCOMPARE(contrast->tickInterval(), 1);
    QVERIFY(rig.services.prompter.Calls().isEmpty());

    // Frames come while the dialog is shown.
    QTRY_VERIFY_WITH_TIMEOUT(rig.repaints.calls >= 3, 20000);
    // For looking at the dialog: LORVANE_SHOT_DIR=DIR keeps its pictures there.
    const QString shots = qEnvironmentVariable("LORVANE_SHOT_DIR");
    if (!shots.isEmpty())
        dialog.grab().save(shots + QStringLiteral("/scan-dialog-live.png"));

    // The Control group is beyond the narrow window's edge until the settings are shown.
    const int narrow = dialog.width();
    const int height = dialog.height();
    QVERIFY(!brightness->isVisible());
    rig.Button("settingsCheck")->toggle();
    QVERIFY(brightness->isVisible());
    QCOMPARE(dialog.height(), height);
    // The wide window should be 405/230 of the narrow one. Cross-multiplying keeps the check in
    // integers: a narrow width of 460 calls for 810, and the tolerance of 810 divided by 230 lets
    // the width differ by 3 pixels for rounding.
    QVERIFY2(std::abs(dialog.width() * 230 - narrow * 405) <= 2 * 405,
             qPrintable(QStringLiteral("%1 / %2").arg(dialog.width()).arg(narrow)));
    const QRect group = rig.Control<QWidget>("controlGroup")->geometry();
    // The group lies wholly in the strip that was added. QRect::right() is the last column inside
    // the rectangle, so it has to be strictly less than the width.
    QVERIFY(group.left() >= narrow && group.right() < dialog.width());
    if (!shots.isEmpty()) {
        // Gives the widened window time to be laid out and painted before its picture is taken.
        QTest::qWait(200);
        dialog.grab().save(shots + QStringLiteral("/scan-dialog-settings.png"));
    }
    rig.Button("settingsCheck")->toggle();
    QCOMPARE(dialog.width(), narrow);
    rig.Close();
}

void ScanFingerprintDlgTest::withoutSettingsFileTheDefaultsAreShownSentAndWritten()
{
    ScanRig rig;
    CScanFingerprintDlg& dialog = rig.MakeSimulated(CheckerboardPrint());
    QVERIFY(dialog.Open());
    QCOMPARE(rig.Control<QSlider>("brightnessSlider")->value(), 240);
    QCOMPARE(rig.Control<QSlider>("contrastSlider")->value(), 0);
    // The dialog was never shown, but Open alone starts the live view. The waiting macro keeps the
    // event loop running, which the queued repaint calls need in order to arrive at all.
    QTRY_VERIFY_WITH_TIMEOUT(rig.repaints.calls >= 1, 20000);
    // Stop, not Close: the port is asked next and has to be alive.
    rig.Stop();
    // The live view programmed the scanner with the default bytes.
    QVERIFY(rig.port->Programmed().has_value());
    QCOMPARE(int(rig.port->Programmed()->brightnessByte), 15);
    QCOMPARE(int(rig.port->Programmed()->contrastCode), 0);
    rig.Close();
    const auto written = ReadFileBytes(rig.folder / "sst");
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(written.data()), qsizetype(written.size())),
             SettingsBytes("ScanerSetings", 240, 0));
    // 13 bytes of magic and two values of 4 bytes each.
    QCOMPARE(written.size(), std::size_t(21));
    QVERIFY(rig.services.prompter.Calls().isEmpty());
}

// The brightness byte is 255 minus the position, so 200 gives 55. The contrast code has as many
// low bits set as the position says, so 0, 1, 2, 3 give 0, 1, 3, 7. A file with the wrong magic or
// too few bytes is dropped as a whole in favour of 240 and 0.
void ScanFingerprintDlgTest::settingsFileIsReadAsTheFileSays_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<int>("brightnessByte");
    QTest::addColumn<int>("contrastCode");
    QTest::newRow("saved positions") << SettingsBytes("ScanerSetings", 200, 2) << 200 << 2 << 55 << 3;
    QTest::newRow("strongest contrast") << SettingsBytes("ScanerSetings", 255, 3) << 255 << 3 << 0 << 7;
    QTest::newRow("magic in lower case") << SettingsBytes("scanersetings", 200, 2) << 240 << 0 << 15 << 0;
    QTest::newRow("other magic") << SettingsBytes("ScanerSetingz", 200, 2) << 240 << 0 << 15 << 0;
    // 17 bytes are the magic and a complete brightness of 200. That brightness is not used on its
    // own: both positions fall back to the defaults.
    QTest::newRow("contrast missing") << SettingsBytes("ScanerSetings", 200, 2).first(17) << 240 << 0 << 15 << 0;
    QTest::newRow("empty file") << QByteArray() << 240 << 0 << 15 << 0;
    // Bytes after the 21st do not spoil the file.
    QTest::newRow("longer file") << SettingsBytes("ScanerSetings", 170, 1) + "tail" << 170 << 1 << 85 << 1;
    // Values beyond a slider's range are not rejected but moved to its nearest end: 1000 becomes
    // 255, whose byte is 0, and -5 becomes 0.
    QTest::newRow("out of range") << SettingsBytes("ScanerSetings", 1000, -5) << 255 << 0 << 0 << 0;
}

void ScanFingerprintDlgTest::settingsFileIsReadAsTheFileSays()
{
    QFETCH(QByteArray, file);
    QFETCH(int, brightness);
    QFETCH(int, contrast);
    QFETCH(int, brightnessByte);
    QFETCH(int, contrastCode);
    ScanRig rig;
    rig.WriteSettingsFile(file);
    CScanFingerprintDlg& dialog = rig.MakeSimulated(CheckerboardPrint());
    QVERIFY(dialog.Open());
    QCOMPARE(rig.Control<QSlider>("brightnessSlider")->value(), brightness);
    QCOMPARE(rig.Control<QSlider>("contrastSlider")->value(), contrast);
    QCOMPARE(int(dialog.BrightnessByte()), brightnessByte);
    QCOMPARE(int(dialog.ContrastCode()), contrastCode);
    rig.Close();
    // Closing writes back what was shown.
    const auto written = ReadScannerSettings(rig.SettingsFile());
    QVERIFY(written.has_value());
    // The file now holds the positions, not what was read: the out-of-range row leaves 255 and 0
    // behind, and the unreadable rows leave 240 and 0.
    QCOMPARE(*written, (ScannerSettings{brightness, contrast}));
}

// Walks contrast through its four positions at the default brightness, then brightness to both
// ends of its range: 255 - 155 = 100 and 255 - 255 = 0.
void ScanFingerprintDlgTest::slidersSendTheirBytes_data()
{
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<int>("brightnessByte");
    QTest::addColumn<int>("contrastCode");
    QTest::newRow("contrast 0") << 240 << 0 << 15 << 0;
    QTest::newRow("contrast 1") << 240 << 1 << 15 << 1;
    QTest::newRow("contrast 2") << 240 << 2 << 15 << 3;
    QTest::newRow("contrast 3") << 240 << 3 << 15 << 7;
    QTest::newRow("darkest") << 155 << 0 << 100 << 0;
    QTest::newRow("brightest") << 255 << 0 << 0 << 0;
}

void ScanFingerprintDlgTest::slidersSendTheirBytes()
{
    QFETCH(int, brightness);
    QFETCH(int, contrast);
    QFETCH(int, brightnessByte);
    QFETCH(int, contrastCode);
    // Without a live view the scanner is programmed by the scan button itself, after the first
    // read finds it unprogrammed: what it receives is what the sliders say.
    ScanRig rig;
    // Must be set before Open, which is where the dialog tries to start its capture thread.
    rig.context.refuseThreads = true;
    CScanFingerprintDlg& dialog = rig.MakeSimulated(CheckerboardPrint());
    QVERIFY(dialog.Open());
    dialog.show();
    rig.Button("settingsCheck")->toggle();
    rig.Control<QSlider>("brightnessSlider")->setValue(brightness);
    rig.Control<QSlider>("contrastSlider")->setValue(contrast);
    QCOMPARE(int(dialog.BrightnessByte()), brightnessByte);
    QCOMPARE(int(dialog.ContrastCode()), contrastCode);
    // Also holds for the row 240 and 0. Those are the positions the sliders already have, so
    // setValue changes nothing there and the flag cannot depend on a slider having moved.
    QVERIFY(rig.context.reprogram);
    // Without a thread the click does the whole scan before it returns, so the port can be checked
    // without waiting.
    rig.Button("scanButton")->click();
    QVERIFY(rig.port->Programmed().has_value());
    QCOMPARE(int(rig.port->Programmed()->brightnessByte), brightnessByte);
    QCOMPARE(int(rig.port->Programmed()->contrastCode), contrastCode);
    rig.Close();
    QCOMPARE(ReadScannerSettings(rig.SettingsFile()), std::optional(ScannerSettings{brightness, contrast}));
}

void ScanFingerprintDlgTest::defaultsButtonRestoresThePositionsAndReprograms()
{
    ScanRig rig;
    // Both positions differ from the defaults. They would program 75 and 7, so the 15 and 0 found
    // at the end can only come from the button.
    rig.WriteSettingsFile(SettingsBytes("ScanerSetings", 180, 3));
    CScanFingerprintDlg& dialog = rig.MakeSimulated(CheckerboardPrint());
    QVERIFY(dialog.Open());
    dialog.show();
    rig.Button("settingsCheck")->toggle();
    QCOMPARE(int(dialog.ContrastCode()), 7);
    QTRY_VERIFY_WITH_TIMEOUT(rig.repaints.calls >= 1, 20000);
    rig.Button("defaultsButton")->click();
    QCOMPARE(rig.Control<QSlider>("brightnessSlider")->value(), 240);
    QCOMPARE(rig.Control<QSlider>("contrastSlider")->value(), 0);
    QCOMPARE(int(dialog.BrightnessByte()), 15);
    QCOMPARE(int(dialog.ContrastCode()), 0);
    // The live view takes the flag at the start of its next pass and programs the new bytes in
    // that pass, which ends before the capture can stop.
    QVERIFY(rig.context.reprogram);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.context.reprogram, 20000);
    rig.Stop();
    QCOMPARE(int(rig.port->Programmed()->brightnessByte), 15);
    QCOMPARE(int(rig.port->Programmed()->contrastCode), 0);
    rig.Close();
    QCOMPARE(ReadScannerSettings(rig.SettingsFile()), std::optional(ScannerSettings{240, 0}));
}

void ScanFingerprintDlgTest::settingsFileThatCannotBeWrittenIsReported()
{
    ScanRig rig;
    // The folder in between is never created, so the file can be neither read nor written.
    rig.options.settingsFile = QString::fromStdString((rig.folder / "missing-folder" / "sst").string());
    CScanFingerprintDlg& dialog = rig.MakeSimulated(CheckerboardPrint());
    QVERIFY(dialog.Open());
    rig.Close();
    // The dialog reports this while it is being destroyed. As it is the only message, the failed
    // read on opening went by silently and the defaults were used.
    QVERIFY2(rig.services.prompter.ShowedOnlyMessage(QString(), Text(TextId::kCanNotSaveScannerSettingsOn)),
             qPrintable(rig.services.prompter.Transcript()));
    QCOMPARE(Text(TextId::kCanNotSaveScannerSettingsOn), QStringLiteral("Can not save scanner settings on persistent storage"));
}

void ScanFingerprintDlgTest::noScannerClosesWithTheMessage()
{
    // Made before the rig, so that it goes after the dialog it owns, also when a check fails.
    QWidget owner;
    owner.show();
    ScanRig rig;
    // No port at all, and a port whose status line never answers.
    for (bool withPort : {false, true}) {
        // Both rounds share one prompter; without this the second round would also see the first
        // one's message.
        rig.services.prompter.ClearCalls();
        std::unique_ptr<IParallelPort> port;
        if (withPort) {
            auto silent = std::make_unique<CScriptedPort>();
            silent->status = [](std::size_t) { return std::uint8_t{0}; };
            port = std::move(silent);
        }
        CScanFingerprintDlg& dialog = rig.Make(std::move(port), &owner);
        QVERIFY(!dialog.Open());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!CaptureThreadExists(rig.context));
        QVERIFY2(rig.services.prompter.ShowedOnlyMessage(Text(TextId::kError),
                                                         Text(TextId::kCanNotDetectScannerOnSpecified)),
                 qPrintable(rig.services.prompter.Transcript()));
        QCOMPARE(rig.services.prompter.Calls().first().text,
                 QStringLiteral("Can not detect scanner on specified port. Please check connection or scanner settings."));
        // Raised before the dialog is shown: over the window that opened it, not a hidden one.
        QCOMPARE(rig.services.prompter.Calls().first().owner, &owner);
        // Destroys this round's dialog before the next is made, while its owner is still alive.
        rig.Close();
    }
}

// The dialog closes by itself only when auto-accept and automatic identification are both on;
// either one missing leaves it open with the frozen picture.
void ScanFingerprintDlgTest::freezingStopsTheLiveViewAndAcceptsWhenAsked_data()
{
    QTest::addColumn<bool>("autoAccept");
    QTest::addColumn<bool>("automaticIdentification");
    QTest::addColumn<bool>("closesByItself");
    QTest::newRow("no auto-accept") << false << true << false;
    QTest::newRow("auto-accept, automatic identification") << true << true << true;
    QTest::newRow("auto-accept, no automatic identification") << true << false << false;
}

void ScanFingerprintDlgTest::freezingStopsTheLiveViewAndAcceptsWhenAsked()
{
    QFETCH(bool, autoAccept);
    QFETCH(bool, automaticIdentification);
    QFETCH(bool, closesByItself);
    ScanRig rig;
    rig.settings.automaticFreezing = true;
    rig.settings.freezingThreshold = 0; // the first frame freezes, even the empty glass
    rig.settings.automaticIdentification = automaticIdentification;
    rig.options.autoAccept = autoAccept;
    CScanFingerprintDlg& dialog = rig.MakeSimulated(CheckerboardPrint());
    QVERIFY(dialog.Open());
    dialog.show();
    // The thread ending is the sign of the freeze, since nobody presses Stop here. By then the
    // dialog has to have cleared both flags and changed its buttons.
    QTRY_VERIFY_WITH_TIMEOUT(!CaptureThreadExists(rig.context), 20000);
    QVERIFY(!rig.context.running);
    QVERIFY(!rig.context.frozen);
    QCOMPARE(rig.Button("scanButton")->text(), QStringLiteral("&Scan"));
    QVERIFY(rig.Button("okButton")->isEnabled());
    if (closesByItself) {
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    } else {
        QVERIFY(dialog.isVisible());
        // The target is filled by accepting, not by freezing, so it is still empty here.
        QVERIFY(rig.target.IsEmpty());
        rig.Button("okButton")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // Accept hands over the corrected, stretched picture.
    QCOMPARE(rig.target.GetWidth(), 360);
    QCOMPARE(rig.target.GetHeight(), 364);
    QVERIFY(rig.services.prompter.Calls().isEmpty());
    rig.Close();
}

// The quality control setting decides only when the scan is an enrolment and quality control
// enrolment is on; otherwise automatic freezing decides. Every row gives the two freezing settings
// opposite values, so consulting the wrong one would turn the expected result around.
void ScanFingerprintDlgTest::enrolmentFlagChoosesTheFreezingSetting_data()
{
    QTest::addColumn<bool>("enrollment");
    QTest::addColumn<bool>("qualityControlEnrollment");
    QTest::addColumn<bool>("automaticFreezing");
    QTest::addColumn<bool>("qualityControlFreezing");
    QTest::addColumn<bool>("freezes");
    QTest::newRow("search, automatic freezing") << false << true << true << false << true;
    QTest::newRow("search, no automatic freezing") << false << true << false << true << false;
    QTest::newRow("enrolment, quality control freezing off") << true << true << true << false << false;
    QTest::newRow("enrolment, quality control freezing on") << true << true << false << true << true;
    QTest::newRow("enrolment without quality control") << true << false << true << false << true;
}

void ScanFingerprintDlgTest::enrolmentFlagChoosesTheFreezingSetting()
{
    QFETCH(bool, enrollment);
    QFETCH(bool, qualityControlEnrollment);
    QFETCH(bool, automaticFreezing);
    QFETCH(bool, qualityControlFreezing);
    QFETCH(bool, freezes);
    ScanRig rig;
    // With threshold 0 the first frame freezes if freezing is on, so the outcome depends on the
    // chosen setting and not on the picture.
    rig.settings.freezingThreshold = 0;
    rig.settings.automaticFreezing = automaticFreezing;
    rig.settings.qualityControlFreezing = qualityControlFreezing;
    rig.settings.qualityControlEnrollment = qualityControlEnrollment;
    rig.options.enrollment = enrollment;
    CScanFingerprintDlg& dialog = rig.MakeSimulated(CheckerboardPrint());
    QVERIFY(dialog.Open());
    dialog.show();
    if (freezes) {
        QTRY_VERIFY_WITH_TIMEOUT(rig.Button("okButton")->isEnabled(), 20000);
        QCOMPARE(rig.repaints.calls.load() >= 1, true);
    } else {
        // Several frames and still live.
        QTRY_VERIFY_WITH_TIMEOUT(rig.repaints.calls >= 3, 20000);
        QVERIFY(CaptureThreadExists(rig.context));
        QVERIFY(!rig.Button("okButton")->isEnabled());
    }
    rig.Close();
}

void ScanFingerprintDlgTest::scanButtonStopsAndRestartsTheLiveView()
{
    ScanRig rig;
    CScanFingerprintDlg& dialog = rig.MakeSimulated(CheckerboardPrint());
    QVERIFY(dialog.Open());
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(rig.repaints.calls >= 1, 20000);
    rig.Button("scanButton")->click();
    // Checked without waiting: the click returns only after the capture thread has ended.
    QVERIFY(!CaptureThreadExists(rig.context));
    QCOMPARE(rig.Button("scanButton")->text(), QStringLiteral("&Scan"));
    QVERIFY(rig.Button("okButton")->isEnabled());
    QVERIFY(rig.Button("scanButton")->isEnabled());
    QVERIFY(dialog.isVisible()); // no auto-accept
    rig.Button("scanButton")->click();
    QVERIFY(CaptureThreadExists(rig.context));
    QCOMPARE(rig.Button("scanButton")->text(), QStringLiteral("&Stop"));
    // The spoken name follows the caption from Scan to Stop and leaves out the ampersand of the
    // shortcut.
    QCOMPARE(SpokenName(*rig.Button("scanButton")), QStringLiteral("Stop"));
    QVERIFY(!rig.Button("okButton")->isEnabled());
    // Accept is refused while the live view runs, also when asked for directly.
    dialog.accept();
    QVERIFY(dialog.isVisible());
    QVERIFY(rig.services.prompter.Calls().isEmpty());
    rig.Close();
}

void ScanFingerprintDlgTest::cancelStopsTheLiveViewAndLeavesTheTarget()
{
    ScanRig rig;
    CScanFingerprintDlg& dialog = rig.MakeSimulated(CheckerboardPrint());
    QVERIFY(dialog.Open());
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(rig.repaints.calls >= 1, 20000);
    rig.Button("cancelButton")->click();
    // Cancel also waits for the thread, so nothing is capturing once the click has returned.
    QVERIFY(!CaptureThreadExists(rig.context));
    QVERIFY(!rig.context.running);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(rig.target.IsEmpty());
    QVERIFY(rig.services.prompter.Calls().isEmpty());
    rig.Close();
}

void ScanFingerprintDlgTest::withoutThreadsEachScanTakesOneFrame()
{
    ScanRig rig;
    rig.context.refuseThreads = true;
    CScanFingerprintDlg& dialog = rig.MakeSimulated(CheckerboardPrint());
    rig.port->PlaceFinger();
    // Refused threads do not make opening fail: the dialog says so once and goes on in single
    // capture mode.
    QVERIFY(dialog.Open());
    QVERIFY2(rig.services.prompter.ShowedOnlyMessage(QString(), Text(TextId::kCanNotRunInVideoMode)),
             qPrintable(rig.services.prompter.Transcript()));
    QVERIFY(dialog.SingleCaptureMode());
    dialog.show();
    QCOMPARE(rig.Button("scanButton")->text(), QStringLiteral("&Scan"));
    QVERIFY(!rig.Button("okButton")->isEnabled());
    rig.services.prompter.ClearCalls();
    // Pressed twice to tell programming once from programming on every scan; one press could not
    // show the difference.
    for (int press = 0; press < 2; ++press) {
        rig.Button("scanButton")->click();
        QVERIFY(rig.Button("okButton")->isEnabled());
        QVERIFY(rig.Button("scanButton")->isEnabled());
        QCOMPARE(rig.Button("scanButton")->text(), QStringLiteral("&Scan"));
    }
    // The first read found the scanner unprogrammed; programmed once, it gave a frame each time.
    QCOMPARE(rig.port->ProgrammingCount(), 1);
    QVERIFY(rig.services.prompter.Calls().isEmpty());
    QVERIFY(rig.services.progress.WaitsBegun() >= 2);
    // Each wait that was begun has also been ended, so no busy state is left behind.
    QCOMPARE(rig.services.progress.WaitDepth(), 0);
    rig.Button("okButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // A single frame is decoded and stretched in contrast, not corrected.
    QCOMPARE(rig.target.GetWidth(), 360);
    // The live view tests get 364 rows at the same width; the missing 72 rows come from the
    // correction that a single frame does not go through.
    QCOMPARE(rig.target.GetHeight(), 292);
    rig.Close();
}

void ScanFingerprintDlgTest::withoutThreadsTwoFailedReadsAreReported()
{
    ScanRig rig;
    rig.context.refuseThreads = true;
    auto owned = std::make_unique<CScriptedPort>(); // answers detection, streams no frame
    CScriptedPort* port = owned.get();
    CScanFingerprintDlg& dialog = rig.Make(std::move(owned));
    QVERIFY(dialog.Open());
    // Drops the message about the missing video mode, so that only the scan's own message is left
    // to check.
    rig.services.prompter.ClearCalls();
    // Detection has already read from the port during Open; only the reads after this point belong
    // to the scan.
    const std::size_t beforeScan = port->controlAtRead.size();
    rig.Button("scanButton")->click();
    QVERIFY2(rig.services.prompter.ShowedOnlyMessage(QString(), Text(TextId::kTransferringOfDataFailedTryAgain)),
             qPrintable(rig.services.prompter.Transcript()));
    // Two reads up to the limit (its own byte included), no third.
    QCOMPARE(port->controlAtRead.size() - beforeScan, std::size_t(2 * (300000 + 1)));
    QVERIFY(!rig.Button("okButton")->isEnabled());
    rig.Close();
}

void ScanFingerprintDlgTest::scannedPrintMatchesTheOriginal()
{
    const auto set = SharedDataSet("fvc2004-db2b");
    if (set.empty())
        QSKIP("shared prints absent");
    CGIA original;
    // Also installs the default engine settings and the match context for the process, which the
    // extraction and matching below work with, so it has to come first.
    const std::int32_t threshold = PrepareScannedPrint(set, original);
    QVERIFY(!original.IsEmpty());
    const AppSettings defaults;

    // The finger comes a moment after the live view starts; the default threshold freezes it.
    ScanRig rig;
    // Replaces the rig's own settings, which had automatic freezing switched off; this test needs
    // the freeze to happen with the values the program starts with.
    rig.settings = defaults;
    rig.options.autoAccept = true;
    SimulationOptions simulation;
    simulation.fingerDelay = 300ms;
    CScanFingerprintDlg& dialog = rig.MakeSimulated(original, simulation);
    QVERIFY(dialog.Open());
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 20000);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The delay leaves the glass empty at first, so this checks that the dialog did not accept
    // before the finger came.
    QVERIFY(rig.port->FingerPlaced());
    QCOMPARE(rig.target.GetHeight(), 364);

    EngineSettings uncut = CurrentEngineSettings();
    // Changed in a local copy, so the process keeps its threshold. A nonzero one could hide how
    // far a weak match falls short.
    uncut.sample.matchingThreshold = 0; // the whole similarity
    CFingerSample scanned;
    CFingerSample fromFile;
    QVERIFY(scanned.Extract(rig.target, kSourceCompaq, uncut));
    QVERIFY(fromFile.Extract(original, kSourceFile, uncut));
    const std::int32_t similarity = fromFile.Match(scanned, 360, uncut);
    qInfo("scan dialog picture vs original print: similarity %d (matching threshold %d)", similarity, threshold);
    // Asks for three times the threshold rather than a bare match, so that a loss of picture
    // quality shows here before real prints stop matching.
    QVERIFY2(similarity >= 3 * threshold, qPrintable(QString::number(similarity)));
    rig.Close();
}

void ScanFingerprintDlgTest::rightToLeftSettingsReadFromTheRight()
{
    // Set before the dialog is made, so that it is laid out mirrored from the start.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Runs also when a failed check returns early, so the direction does not leak out of this
    // test.
    const auto restore = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    ScanRig rig;
    CScanFingerprintDlg& dialog = rig.MakeSimulated(CheckerboardPrint());
    QVERIFY(dialog.Open());
    dialog.show();
    // x() counts from the left edge of the parent, so only controls of the same parent may be
    // compared. A larger value means further right, which is where reading starts here.
    const auto left = [&rig](const char* name) { return rig.Control<QWidget>(name)->x(); };
    QVERIFY(left("scanButton") > left("okButton"));
    // The settings widen the window to the left: the picture keeps to the right edge, the
    // Control group comes in left of it, inside the window.
    QTest::mouseClick(rig.Button("settingsCheck"), Qt::LeftButton);
    QVERIFY(rig.Button("settingsCheck")->isChecked());
    QVERIFY(left("pictureFrame") > left("controlGroup"));
    QVERIFY(left("controlGroup") >= 0);
    // The right edge of the picture keeps a margin of 13 horizontal dialog units, converted with
    // the dialog's own font because their pixel size depends on it.
    QCOMPARE(left("pictureFrame") + rig.Control<QWidget>("pictureFrame")->width(),
             dialog.width() - CDialogUnits(dialog.font()).ToPixelsX(13));
    QVERIFY(left("brightnessLabel") > left("defaultsButton"));
    QTest::mouseClick(rig.Button("settingsCheck"), Qt::LeftButton);
    // Narrow again, the buttons are back in mirrored order and none has slipped past the left
    // edge.
    QVERIFY(left("scanButton") > left("okButton") && left("okButton") >= 0);
    rig.Close();
}

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(ScanFingerprintDlgTest)
#include "ScanFingerprintDlgTest.moc"
