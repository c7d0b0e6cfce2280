// The parallel-port scanner's live view on the simulated scanner: pictures per second of the
// scan dialog's loop (read two frames, decode, draw, correct, stretch, repaint), and the cost of
// each step of a frame on its own.
#include "capture/CaptureLoop.h"
#include "capture/CompaqScanner.h"
#include "capture/SimulatedScanner.h"
#include "image/GIA.h"
#include "image/ImageCanvas.h"
#include "image/ImageFile.h"

#include "SharedPrints.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

// The first print of the set, or a striped stand-in when the set is absent.
CGIA Print()
{
    CGIA print;
    const auto files = SharedPrintFiles("fvc2004-db2b");
    if (!files.empty())
        LoadImageFile(files.front().string(), print);
    if (print.IsEmpty()) {
        print.SetSize(328, 364);
        const auto rows = print.GetRows();
        for (std::int32_t y = 0; y < 364; ++y)
            for (std::int32_t x = 0; x < 328; ++x)
                rows[static_cast<std::size_t>(y)][x] = static_cast<std::uint8_t>((x + y) % 9 < 4 ? 30 : 220);
    }
    return print;
}

std::unique_ptr<CCompaqScanner> ProgrammedScanner(CSimulatedPort** port = nullptr)
{
    auto owned = std::make_unique<CSimulatedPort>(Print());
    owned->PlaceFinger();
    if (port != nullptr)
        *port = owned.get();
    auto scanner = std::make_unique<CCompaqScanner>(std::move(owned));
    scanner->Program(ContrastCode(kContrastDefault), BrightnessByte(kBrightnessDefault));
    return scanner;
}

// Counts the repaints the live view queues (for any window: the bench has one).
class CRepaintCounter final : public QObject {
public:
    std::int64_t calls = 0;
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall && qobject_cast<CLiveViewRepaint*>(receiver) != nullptr)
            ++calls;
        return false;
    }
};

// The scan dialog's live view for one second per iteration, freezing off; the counter is the
// pictures the dialog was asked to repaint.
void BM_LiveView(benchmark::State& state)
{
    CSimulatedPort* port = nullptr;
    auto scanner = ProgrammedScanner(&port);
    const std::atomic<std::uint8_t> brightness{BrightnessByte(kBrightnessDefault)};
    const std::atomic<std::uint8_t> contrast{ContrastCode(kContrastDefault)};
    QWidget window;
    CRepaintCounter counter;
    qApp->installEventFilter(&counter);
    CImageCanvas canvas;
    CaptureContext context;
    for (auto _ : state) {
        BeginCapture(context, CaptureSetup{scanner.get(), &brightness, &contrast, 1.5, 1.6, false, 0});
        if (!StartScanDialogLoop(context, &window, canvas)) {
            state.SkipWithError("no capture thread");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        StopCapture(context);
        QCoreApplication::processEvents();
    }
    state.counters["pictures_per_second"] = benchmark::Counter(double(counter.calls), benchmark::Counter::kIsRate);
    state.counters["frames_read_per_second"] =
        benchmark::Counter(double(port->FramesStarted()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Reading two frames through the port interface (three port accesses a byte).
void BM_ReadTwoFrames(benchmark::State& state)
{
    auto scanner = ProgrammedScanner();
    for (auto _ : state)
        benchmark::DoNotOptimize(scanner->ReadFrames(kLiveViewFrames, kFrameSizeLimit, kFrameBufferGrowth));
}
BENCHMARK(BM_ReadTwoFrames)->Unit(benchmark::kMicrosecond);

// Decode + invert + correct + stretch of one frame: the work of a picture besides the port.
void BM_DecodeAndCorrect(benchmark::State& state)
{
    auto scanner = ProgrammedScanner();
    scanner->ReadFrames(kLiveViewFrames, kFrameSizeLimit, kFrameBufferGrowth);
    CGIA& image = scanner->Image();
    for (auto _ : state) {
        scanner->Realign(kRealignStart);
        scanner->Decode(kDecodeStart);
        image.Invert();
        CCompaqScanner::Correct(image);
        image.Normalize();
        benchmark::DoNotOptimize(image.Pixels().data());
    }
}
BENCHMARK(BM_DecodeAndCorrect)->Unit(benchmark::kMicrosecond);

void BM_CorrectOnly(benchmark::State& state)
{
    auto scanner = ProgrammedScanner();
    scanner->ReadFrames(kLiveViewFrames, kFrameSizeLimit, kFrameBufferGrowth);
    scanner->Decode(kDecodeStart);
    CGIA frame;
    for (auto _ : state) {
        scanner->Image().CopyTo(&frame);
        CCompaqScanner::Correct(frame);
        benchmark::DoNotOptimize(frame.Pixels().data());
    }
}
BENCHMARK(BM_CorrectOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
