#include "capture/CaptureContext.h"
#include "capture/CompaqScanner.h"
#include "capture/SimulatedScanner.h"

#include "CheckerboardPrint.h"
#include "FlakyPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using namespace std::chrono_literals;

TEST(CaptureEvent, AutoResetEventIsTakenByOneWait)
{
    CAutoResetEvent event;
    EXPECT_FALSE(event.Wait(0ms));
    event.Set();
    EXPECT_TRUE(event.Wait(0ms));
    EXPECT_FALSE(event.Wait(0ms));
    event.Set();
    event.Reset();
    EXPECT_FALSE(event.Wait(1ms));
}

TEST(CaptureContext, BeginCaptureArmsTheFlags)
{
    CaptureContext context;
    context.frozen = true;
    CCompaqScanner scanner(nullptr);
    BeginCapture(context, CaptureSetup{&scanner});
    EXPECT_TRUE(context.running);
    EXPECT_TRUE(context.reprogram);
    EXPECT_FALSE(context.frozen);
    EXPECT_EQ(context.image, &scanner.Image());
}

TEST(CaptureContext, LiveLoopStopsWithinTheTimeOut)
{
    auto owned = std::make_unique<CSimulatedPort>(CheckerboardPrint());
    CSimulatedPort& port = *owned;
    port.PlaceFinger();
    CCompaqScanner scanner(std::move(owned));
    std::atomic<std::uint8_t> brightness{BrightnessByte(kBrightnessDefault)};
    const std::atomic<std::uint8_t> contrast{ContrastCode(kContrastDefault)};
    CaptureContext context;
    BeginCapture(context, CaptureSetup{&scanner, &brightness, &contrast});
    std::atomic<int> passes{0};
    ASSERT_TRUE(StartCapture(context, [&passes](CaptureContext& c, CaptureRun& run) {
        while (!run.stopEvent.Wait(0ms))
            if (ReadLiveFrame(c, run))
                ++passes;
        run.finishedEvent.Set();
    }));
    EXPECT_TRUE(CaptureThreadExists(context));
    // Meanwhile the dialog moves the sliders, as the user does.
    for (int i = 0; passes < 3; ++i) {
        brightness = BrightnessByte(kBrightnessMin + i % 100);
        context.reprogram = true;
        std::this_thread::sleep_for(1ms);
    }
    brightness = BrightnessByte(kBrightnessDefault);
    context.reprogram = true;
    const int seen = passes;
    while (passes < seen + 2)
        std::this_thread::sleep_for(1ms);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(StopCapture(context));
    EXPECT_LT(std::chrono::steady_clock::now() - started, kStopCaptureTimeout);
    EXPECT_FALSE(context.running);
    EXPECT_FALSE(CaptureThreadExists(context));
    // The dialog owns the picture again: the last frame is decoded.
    EXPECT_EQ(scanner.Image().GetWidth(), 360);
    EXPECT_EQ(scanner.Image().GetHeight(), 292);
    EXPECT_EQ(port.Programmed()->brightnessByte, 15);
}

TEST(CaptureContext, StuckLoopIsLeftBehindAtTheTimeOut)
{
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    {
        CaptureContext context;
        BeginCapture(context, CaptureSetup{});
        ASSERT_TRUE(StartCapture(context, [&](CaptureContext&, CaptureRun& run) {
            while (!release)
                std::this_thread::sleep_for(1ms);
            run.finishedEvent.Set();
            ended = true;
        }));
        EXPECT_FALSE(StopCapture(context, 20ms));
        EXPECT_FALSE(CaptureThreadExists(context));
        release = true;
        while (!ended)
            std::this_thread::sleep_for(1ms);
    }
}

// A port whose reads wait while its gate is shut, as a port access that hangs does; it notes
// every thread that reads it.
class CGatedPort final : public IParallelPort {
public:
    CGatedPort(std::unique_ptr<IParallelPort> inner, const std::atomic<bool>& shut) : m_inner(std::move(inner)), m_shut(shut) {}
    void WritePort(PortRegister reg, std::uint8_t value) override { m_inner->WritePort(reg, value); }
    std::uint8_t ReadPort(PortRegister reg) override
    {
        if (m_shut) {
            waiting = true;
            while (m_shut)
                std::this_thread::sleep_for(1ms);
        }
        {
            const std::lock_guard lock(m_mutex);
            m_readers.insert(std::this_thread::get_id());
        }
        return m_inner->ReadPort(reg);
    }
    std::size_t Readers()
    {
        const std::lock_guard lock(m_mutex);
        return m_readers.size();
    }
    std::atomic<bool> waiting{false};

private:
    std::unique_ptr<IParallelPort> m_inner;
    const std::atomic<bool>& m_shut;
    std::mutex m_mutex;
    std::set<std::thread::id> m_readers;
};

TEST(CaptureContext, ALoopLeftBehindAtTheTimeOutNeverRunsOnTheNextCapturesScanner)
{
    std::atomic<bool> firstShut{false};
    const std::atomic<bool> neverShut{false};
    auto first = std::make_unique<CGatedPort>(std::make_unique<CSimulatedPort>(CheckerboardPrint()), firstShut);
    auto second = std::make_unique<CGatedPort>(std::make_unique<CSimulatedPort>(CheckerboardPrint()), neverShut);
    CGatedPort& firstPort = *first;
    CGatedPort& secondPort = *second;
    CCompaqScanner firstScanner(std::move(first));
    CCompaqScanner secondScanner(std::move(second));
    std::atomic<int> ended{0};
    const auto loop = [&ended](CaptureContext& c, CaptureRun& run) {
        while (!run.stopEvent.Wait(0ms))
            ReadLiveFrame(c, run);
        run.finishedEvent.Set();
        ++ended;
    };
    CaptureContext context;
    BeginCapture(context, CaptureSetup{&firstScanner});
    firstShut = true;
    ASSERT_TRUE(StartCapture(context, loop));
    while (!firstPort.waiting)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(StopCapture(context, 20ms));

    // The next dialog's capture starts while the first thread still hangs in its port.
    BeginCapture(context, CaptureSetup{&secondScanner});
    ASSERT_TRUE(StartCapture(context, loop));
    while (secondPort.Readers() == 0)
        std::this_thread::sleep_for(1ms);
    firstShut = false;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (ended < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(ended, 1); // the first thread saw its own stop
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(StopCapture(context));
    EXPECT_EQ(secondPort.Readers(), 1u); // only its own thread read the second scanner
}

TEST(CaptureContext, NoThreadMeansNoLiveView)
{
    CaptureContext context;
    context.refuseThreads = true;
    BeginCapture(context, CaptureSetup{});
    EXPECT_FALSE(StartCapture(context, [](CaptureContext&, CaptureRun& run) { run.finishedEvent.Set(); }));
    EXPECT_FALSE(context.running);
    EXPECT_FALSE(CaptureThreadExists(context));
    EXPECT_TRUE(StopCapture(context, 10ms)); // nothing to wait for
}

TEST(CaptureContext, FailedReadsReprogramBeforeEachNextRead)
{
    // Three reads find no frame start in their 300001 bytes; each next read programs first.
    auto flaky = std::make_unique<CFlakyPort>(std::make_unique<CSimulatedPort>(CheckerboardPrint()), 3 * (kFrameSizeLimit + 1));
    CFlakyPort& port = *flaky;
    CCompaqScanner scanner(std::move(flaky));
    CaptureContext context;
    BeginCapture(context, CaptureSetup{&scanner});
    CaptureRun run;
    run.setup = context.setup;
    const std::vector<bool> outcomes = {false, false, false, true, true, true};
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(ReadLiveFrame(context, run), outcomes[i]) << i;
        EXPECT_EQ(context.reprogram, !outcomes[i]) << i;
    }
    const std::size_t read = kFrameSizeLimit + 1;
    EXPECT_EQ(port.programmingStarts, (std::vector<std::size_t>{0, read, 2 * read, 3 * read}));
}
