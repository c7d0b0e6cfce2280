#include "app/AppSettings.h"
#include "capture/CaptureLoop.h"
#include "capture/CompaqScanner.h"
#include "capture/SimulatedScanner.h"
#include "image/GIA.h"
#include "image/ImageCanvas.h"
#include "image/ImageFile.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"
#include "match/MatchFeatures.h"

#include "CheckerboardPrint.h"
#include "RepaintCounter.h"
#include "ScannedPrint.h"
#include "TestData.h"

#include <QEvent>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

// A dialog with its scanner on a simulated port, its canvas and its two bytes.
struct Rig {
    explicit Rig(const CGIA& print, const SimulationOptions& options = {})
    {
        auto owned = std::make_unique<CSimulatedPort>(print, options);
        port = owned.get();
        scanner = std::make_unique<CCompaqScanner>(std::move(owned));
        counter.Watch(window);
    }
    CaptureSetup Setup(bool freezing, std::int32_t threshold) const
    {
        CaptureSetup setup{scanner.get(), &brightness, &contrast, 1.5, 1.6, freezing, threshold};
        return setup;
    }

    CSimulatedPort* port = nullptr;
    std::unique_ptr<CCompaqScanner> scanner;
    std::atomic<std::uint8_t> brightness{BrightnessByte(kBrightnessDefault)};
    std::atomic<std::uint8_t> contrast{ContrastCode(kContrastDefault)};
    QWidget window;
    CRepaintCounter counter;
    CImageCanvas canvas;
    CaptureContext context;
};

class CRecordingWizard final : public ICaptureWizard {
public:
    void ClearEvaluation() override { ++cleared; }
    void TakeSample(const CGIA& image) override
    {
        ++samples;
        sampleHeight = image.GetHeight();
    }
    void SetEvaluationShown() override { ++shown; }
    CImageCanvas& CoverCanvas() override { return cover; }
    void RepaintAll() override { ++repaints; }

    std::atomic<int> cleared{0}, samples{0}, shown{0}, repaints{0};
    std::atomic<std::int32_t> sampleHeight{0};
    CImageCanvas cover;
};

} // namespace

class CaptureLoopTest : public QObject {
    Q_OBJECT

private slots:
    void paintRectanglesFollowTheScales();
    void withoutFreezingTheLoopRunsUntilStoppedRepaintingEveryFrame();
    void thresholdZeroFreezesTheFirstFrame();
    void frozenPrintMatchesTheOriginal();
    void wizardLoopSamplesTheFrozenPicture();
    void wizardLoopStoppedByHandSamplesTheLastPicture();
};

void CaptureLoopTest::paintRectanglesFollowTheScales()
{
    QCOMPARE(ScanLoopPaintRect(1.5, 1.6), QRect(QPoint(22, 19), QPoint(321, 271)));
    QCOMPARE(ScanLoopPaintRect(2.0, 2.0), QRect(QPoint(30, 24), QPoint(429, 339)));
    // Every column of the picture box, the one at its right edge too.
    QCOMPARE(WizardLoopPaintRect(1.5, 1.6), QRect(QPoint(175, 0), QPoint(349, 195)));
    for (const double scale : {1.5, 1.75, 1.8, 2.0, 2.25, 2.6})
        QVERIFY2(WizardLoopPaintRect(scale, scale).contains(WizardPictureBox(scale, scale)), qPrintable(QString::number(scale)));
}

void CaptureLoopTest::withoutFreezingTheLoopRunsUntilStoppedRepaintingEveryFrame()
{
    Rig rig(CheckerboardPrint());
    rig.port->PlaceFinger();
    BeginCapture(rig.context, rig.Setup(false, 0));
    QVERIFY(StartScanDialogLoop(rig.context, &rig.window, rig.canvas));
    QTRY_VERIFY_WITH_TIMEOUT(rig.counter.calls >= 4, 20000);
    QVERIFY(StopCapture(rig.context));
    QCoreApplication::processEvents();
    QVERIFY(!rig.context.frozen);
    // Two frames a pass, one repaint a pass.
    QCOMPARE(rig.counter.calls.load(), int(rig.port->FramesStarted() / 2));
    // The live view shows the frame from source column 10, 300 x 252 pixels.
    QVERIFY(rig.canvas.IsReady());
    QCOMPARE(rig.canvas.Width(), 296);
    QCOMPARE(rig.canvas.Height(), 252);
    QCOMPARE(rig.canvas.Position(), QPoint(22, 19));
    // The working picture is corrected and stretched.
    QCOMPARE(rig.scanner->Image().GetHeight(), 364);
}

void CaptureLoopTest::thresholdZeroFreezesTheFirstFrame()
{
    Rig rig(CheckerboardPrint()); // the empty glass: even it freezes at 0
    BeginCapture(rig.context, rig.Setup(true, 0));
    QVERIFY(StartScanDialogLoop(rig.context, &rig.window, rig.canvas));
    QVERIFY(rig.context.run->finishedEvent.Wait(10s));
    rig.context.run->finishedEvent.Set(); // for StopCapture, as the dialog's paint handler calls it
    QVERIFY(rig.context.frozen);
    QVERIFY(StopCapture(rig.context));
    QCoreApplication::processEvents();
    QCOMPARE(rig.counter.calls.load(), 1);
    QCOMPARE(rig.port->FramesStarted(), 2);
    QCOMPARE(rig.scanner->Image().GetWidth(), 360);
    QCOMPARE(rig.scanner->Image().GetHeight(), 364);
}

void CaptureLoopTest::frozenPrintMatchesTheOriginal()
{
    const auto set = SharedDataSet("fvc2004-db2b");
    if (set.empty())
        QSKIP("shared prints absent");
    CGIA original;
    const std::int32_t threshold = PrepareScannedPrint(set, original);
    QVERIFY(!original.IsEmpty());
    const AppSettings defaults;

    SimulationOptions options;
    options.fingerDelay = 300ms;
    Rig rig(original, options);
    BeginCapture(rig.context, rig.Setup(true, defaults.freezingThreshold));
    QVERIFY(StartScanDialogLoop(rig.context, &rig.window, rig.canvas));
    QTRY_VERIFY_WITH_TIMEOUT(rig.context.frozen, 20000);
    QVERIFY(StopCapture(rig.context));
    // The empty glass did not freeze: the print did.
    QVERIFY(rig.port->FingerPlaced());
    QVERIFY(rig.counter.calls >= 1);

    EngineSettings uncut = CurrentEngineSettings();
    uncut.sample.matchingThreshold = 0; // the whole similarity, not the first one past the threshold
    CGIA scanned;
    rig.scanner->Image().CopyTo(&scanned);
    QCOMPARE(scanned.GetHeight(), 364);
    CFingerSample fromScanner;
    CFingerSample fromFile;
    QVERIFY(fromScanner.Extract(scanned, kSourceCompaq, uncut));
    QVERIFY(fromFile.Extract(original, kSourceFile, uncut));
    const std::int32_t similarity = fromFile.Match(fromScanner, 360, uncut);

    // For scale: another impression of the same finger, and another finger.
    const auto similarityTo = [&](const char* name) {
        CGIA other;
        LoadImageFile((set / name).string(), other);
        CFingerSample sample;
        if (!sample.Extract(other, kSourceFile, uncut))
            return -1;
        fromFile.RequestRefresh();
        return fromFile.Match(sample, 360, uncut);
    };
    qInfo("scanned vs original: similarity %d (matching threshold %d; 101_2: %d; 102_1: %d)", similarity, threshold,
          similarityTo("101_2.tif"), similarityTo("102_1.tif"));
    QVERIFY2(similarity >= 3 * threshold, qPrintable(QString::number(similarity)));
}

void CaptureLoopTest::wizardLoopSamplesTheFrozenPicture()
{
    Rig rig(CheckerboardPrint());
    CRecordingWizard wizard;
    wizard.cover.Resize(8, 8);
    wizard.cover.Show();
    CaptureSetup setup = rig.Setup(true, 0);
    setup.qualityControlEnrollment = true;
    setup.qualityControlFreezing = true;
    BeginCapture(rig.context, setup);
    QVERIFY(StartWizardLoop(rig.context, &rig.window, rig.canvas, wizard));
    QVERIFY(rig.context.run->finishedEvent.Wait(10s));
    rig.context.run->finishedEvent.Set();
    QVERIFY(StopCapture(rig.context));
    QVERIFY(rig.context.frozen);
    QCOMPARE(wizard.cleared.load(), 1);
    QCOMPARE(wizard.samples.load(), 1);
    QCOMPARE(wizard.sampleHeight.load(), 364);
    QCOMPARE(wizard.shown.load(), 1);
    QVERIFY(!wizard.cover.IsReady());
    // The corrected picture fitted into the box between the hands, its width a multiple of 8.
    QVERIFY(rig.canvas.IsReady());
    QVERIFY(rig.canvas.Width() % 8 == 0 && rig.canvas.Width() <= 175);
    QVERIFY(rig.canvas.Height() <= 196);
}

void CaptureLoopTest::wizardLoopStoppedByHandSamplesTheLastPicture()
{
    Rig rig(CheckerboardPrint());
    CRecordingWizard wizard;
    CaptureSetup setup = rig.Setup(false, 0);
    setup.qualityControlEnrollment = true;
    setup.qualityControlFreezing = false;
    BeginCapture(rig.context, setup);
    QVERIFY(StartWizardLoop(rig.context, &rig.window, rig.canvas, wizard));
    QTRY_VERIFY_WITH_TIMEOUT(rig.counter.calls >= 2, 20000);
    QCOMPARE(wizard.samples.load(), 0);
    QVERIFY(StopCapture(rig.context));
    QVERIFY(!rig.context.frozen);
    QCOMPARE(wizard.samples.load(), 1);
    QCOMPARE(wizard.shown.load(), 1);
    QCOMPARE(wizard.repaints.load(), 1);
}

QTEST_MAIN(CaptureLoopTest)
#include "CaptureLoopTest.moc"
