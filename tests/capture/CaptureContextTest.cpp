#include "capture/CaptureContext.h"
#include "capture/CompaqScanner.h"
#include "capture/SimulatedScanner.h"

#include "CheckerboardPrint.h"
#include "FlakyPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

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
    context.stopEvent.Set();
    CCompaqScanner scanner(nullptr);
    BeginCapture(context, CaptureSetup{&scanner});
    EXPECT_TRUE(context.running);
    EXPECT_TRUE(context.reprogram);
    EXPECT_FALSE(context.frozen);
    EXPECT_EQ(context.image, &scanner.Image());
    EXPECT_FALSE(context.stopEvent.Wait(0ms));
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
    ASSERT_TRUE(StartCapture(context, [&passes](CaptureContext& c) {
        while (!c.stopEvent.Wait(0ms))
            if (ReadLiveFrame(c))
                ++passes;
        c.finishedEvent.Set();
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
        ASSERT_TRUE(StartCapture(context, [&](CaptureContext& c) {
            while (!release)
                std::this_thread::sleep_for(1ms);
            c.finishedEvent.Set();
            ended = true;
        }));
        EXPECT_FALSE(StopCapture(context, 20ms));
        EXPECT_FALSE(CaptureThreadExists(context));
        release = true;
        while (!ended)
            std::this_thread::sleep_for(1ms);
    }
}

TEST(CaptureContext, NoThreadMeansNoLiveView)
{
    CaptureContext context;
    context.refuseThreads = true;
    BeginCapture(context, CaptureSetup{});
    EXPECT_FALSE(StartCapture(context, [](CaptureContext& c) { c.finishedEvent.Set(); }));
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
    const std::vector<bool> outcomes = {false, false, false, true, true, true};
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(ReadLiveFrame(context), outcomes[i]) << i;
        EXPECT_EQ(context.reprogram, !outcomes[i]) << i;
    }
    const std::size_t read = kFrameSizeLimit + 1;
    EXPECT_EQ(port.programmingStarts, (std::vector<std::size_t>{0, read, 2 * read, 3 * read}));
}
