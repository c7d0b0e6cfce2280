#include "capture/CaptureContext.h"

#include "capture/CompaqScanner.h"

#include <system_error>

CaptureContext::~CaptureContext()
{
    if (thread.joinable()) {
        running = false;
        run->stopEvent.Set();
        thread.join();
    }
}

CaptureContext& ProgramCaptureContext()
{
    static CaptureContext context;
    return context;
}

void BeginCapture(CaptureContext& context, const CaptureSetup& setup)
{
    context.setup = setup;
    context.image = setup.scanner != nullptr ? &setup.scanner->Image() : nullptr;
    context.frozen = false;
    context.reprogram = true;
    context.running = true;
}

bool StartCapture(CaptureContext& context, std::function<void(CaptureContext&, CaptureRun&)> loop)
{
    // A loop that ended by freezing still has its thread until the dialog stops the capture;
    // it is over, so joining it does not wait.
    if (context.thread.joinable()) {
        context.run->stopEvent.Set();
        context.thread.join();
    }
    context.run = std::make_shared<CaptureRun>();
    context.run->setup = context.setup;
    if (context.refuseThreads || !loop) {
        context.running = false;
        return false;
    }
    try {
        context.thread = std::thread([&context, run = context.run, loop = std::move(loop)] { loop(context, *run); });
    } catch (const std::system_error&) {
        context.running = false;
        return false;
    }
    return true;
}

bool CaptureThreadExists(const CaptureContext& context)
{
    return context.thread.joinable();
}

bool StopCapture(CaptureContext& context, std::chrono::milliseconds timeout)
{
    context.running = false;
    if (!context.thread.joinable())
        return true;
    context.run->stopEvent.Set();
    if (!context.run->finishedEvent.Wait(timeout)) {
        // The loop is stuck in a port access; it sees its own stop event at its next pass and
        // ends, whatever capture the next dialog starts meanwhile.
        context.run->abandoned = true;
        context.run.reset();
        context.thread.detach();
        return false;
    }
    context.thread.join();
    return true;
}

bool ReadLiveFrame(CaptureContext& context, const CaptureRun& run)
{
    CCompaqScanner& scanner = *run.setup.scanner;
    // Taken before programming, so a change the dialog makes meanwhile is programmed next pass.
    if (context.reprogram.exchange(false)) {
        const std::uint8_t brightness = run.setup.brightness != nullptr ? run.setup.brightness->load()
                                                                         : BrightnessByte(kBrightnessDefault);
        const std::uint8_t contrast = run.setup.contrast != nullptr ? run.setup.contrast->load()
                                                                     : ContrastCode(kContrastDefault);
        scanner.Program(contrast, brightness);
    }
    if (!scanner.ReadFrames(kLiveViewFrames, kFrameSizeLimit, kFrameBufferGrowth)) {
        context.reprogram = true;
        return false;
    }
    scanner.Realign(kRealignStart);
    scanner.Decode(kDecodeStart);
    return true;
}
