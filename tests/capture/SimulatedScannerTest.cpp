#include "capture/CompaqScanner.h"
#include "capture/FreezeMeasure.h"
#include "capture/SimulatedFrame.h"
#include "capture/SimulatedScanner.h"
#include "image/ImageFile.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct SimRig {
    CSimulatedPort* port;
    std::unique_ptr<CCompaqScanner> scanner;
};

SimRig MakeSim(const CGIA& print, const SimulationOptions& options = {})
{
    auto port = std::make_unique<CSimulatedPort>(print, options);
    SimRig rig{port.get(), nullptr};
    rig.scanner = std::make_unique<CCompaqScanner>(std::move(port));
    return rig;
}

// What the live view makes of the last frame read: decoded, inverted, corrected.
CGIA Picture(CCompaqScanner& scanner)
{
    scanner.Realign(kRealignStart);
    scanner.Decode(kDecodeStart);
    CGIA image;
    scanner.Image().CopyTo(&image);
    image.Invert();
    CCompaqScanner::Correct(image);
    return image;
}

CGIA RealPrint()
{
    CGIA print;
    const auto set = SharedDataSet("fvc2004-db2b");
    if (!set.empty())
        LoadImageFile((set / "101_1.tif").string(), print);
    return print;
}

// A print the correction can give exactly: the correction of an inverted raw frame.
CGIA ReachablePicture()
{
    CGIA frame;
    frame.SetSize(kFrameWidth, kFrameHeight);
    const auto rows = frame.GetRows();
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
            rows[std::size_t(y)][x] = std::uint8_t(x < 2 ? (x == 0 ? 0x00 : 0xB6) : (x * 3 + y * 5) % 250);
    frame.Invert();
    CCompaqScanner::Correct(frame);
    return frame;
}

} // namespace

TEST(CompaqSimulation, AnswersDetectionAndStreamsOnlyOnceProgrammed)
{
    SimRig rig = MakeSim(ReachablePicture());
    EXPECT_TRUE(rig.scanner->Detect());
    EXPECT_FALSE(rig.scanner->ReadFrames(1, kFrameSizeLimit, kFrameBufferGrowth));
    EXPECT_FALSE(rig.port->Programmed());

    rig.scanner->Program(ContrastCode(2), BrightnessByte(200));
    ASSERT_TRUE(rig.port->Programmed());
    EXPECT_EQ(rig.port->Programmed()->brightnessByte, 55);
    EXPECT_EQ(rig.port->Programmed()->contrastCode, 3);
    EXPECT_EQ(rig.port->ProgrammingWrites().size(), 15837u + 368 + 373 + 368 + 67 + 4 * 8 * 15);
    EXPECT_TRUE(rig.scanner->ReadFrames(kLiveViewFrames, kFrameSizeLimit, kFrameBufferGrowth));
}

TEST(CompaqSimulation, ASequenceThatIsNotTheScannersLeavesItUnprogrammed)
{
    SimRig rig = MakeSim(ReachablePicture());
    rig.scanner->Program(0, 15);
    ASSERT_TRUE(rig.port->Programmed());
    // A sequence cut short, then one with a wrong entry.
    for (int i = 0; i < 100; ++i)
        rig.port->WritePort(PortRegister::Control, 0x04);
    rig.port->WritePort(PortRegister::Control, kControlReadRequest);
    EXPECT_FALSE(rig.port->Programmed());
    EXPECT_EQ(rig.port->ProgrammingCount(), 2);
    EXPECT_FALSE(rig.scanner->ReadFrames(1, kFrameSizeLimit, kFrameBufferGrowth));
}

TEST(CompaqSimulation, NoiseComesBeforeTheFirstFrameStart)
{
    SimulationOptions options;
    options.noiseBytes = 1234;
    SimRig rig = MakeSim(ReachablePicture(), options);
    rig.scanner->Program(0, 15);
    ASSERT_TRUE(rig.scanner->ReadFrames(2, kFrameSizeLimit, kFrameBufferGrowth));
    const Bytes& buffer = rig.scanner->StreamBuffer();
    const std::size_t frame = 4 + 292 * (4 + 358 + 4) + 4;
    ASSERT_EQ(buffer.size(), 1234 + 2 * frame);
    EXPECT_TRUE(std::none_of(buffer.begin(), buffer.begin() + 1234, [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(Bytes(buffer.begin() + 1234, buffer.begin() + 1238), (Bytes{0xFF, 0xFF, 0x00, 0xC7}));
}

TEST(CompaqSimulation, ReachablePrintComesBackExactlyThroughTheLiveViewSteps)
{
    const CGIA wanted = ReachablePicture();
    for (const bool shifted : {false, true}) {
        SimulationOptions options;
        options.shifted = shifted;
        SimRig rig = MakeSim(wanted, options);
        rig.port->PlaceFinger();
        rig.scanner->Program(0, 15);
        ASSERT_TRUE(rig.scanner->ReadFrames(2, kFrameSizeLimit, kFrameBufferGrowth));
        EXPECT_EQ(rig.scanner->ShiftedStream(), shifted);
        const CGIA got = Picture(*rig.scanner);
        ASSERT_EQ(got.GetHeight(), 364);
        EXPECT_TRUE(std::ranges::equal(got.Pixels(), wanted.Pixels())) << "shifted " << shifted;
    }
}

TEST(CompaqSimulation, RealPrintComesBackAsNearlyAsTheCorrectionAllows)
{
    const CGIA print = RealPrint();
    if (print.IsEmpty())
        GTEST_SKIP() << "shared prints absent";
    SimRig rig = MakeSim(print);
    rig.port->PlaceFinger();
    rig.scanner->Program(0, 15);
    ASSERT_TRUE(rig.scanner->ReadFrames(2, kFrameSizeLimit, kFrameBufferGrowth));
    const CGIA got = Picture(*rig.scanner);
    const CGIA wanted = FitPrintToPicture(print);
    // Inside the bands the display hides and above the rows the stretch leaves empty.
    long long difference = 0;
    long long pixels = 0;
    for (int y = 15; y < 340; ++y)
        for (int x = 25; x < 335; ++x) {
            difference += std::abs(got.GetRows()[std::size_t(y)][x] - wanted.GetRows()[std::size_t(y)][x]);
            ++pixels;
        }
    const double mean = double(difference) / double(pixels);
    RecordProperty("mean_abs_difference", std::to_string(mean));
    EXPECT_LT(mean, 3.0);

    const auto& frame = rig.port->PrintFrame();
    for (const std::uint8_t* row : frame.GetRows()) {
        ASSERT_EQ(row[0], 0x00);
        ASSERT_EQ(row[1], 0xB6);
        ASSERT_TRUE(std::none_of(row + 2, row + 360, [](std::uint8_t b) { return b == 0xFF; }));
    }
}

TEST(CompaqSimulation, EmptyGlassStaysBelowTheFreezingThresholdUntilTheFingerIsPlaced)
{
    const CGIA print = RealPrint();
    if (print.IsEmpty())
        GTEST_SKIP() << "shared prints absent";
    SimRig rig = MakeSim(print);
    rig.scanner->Program(0, 15);
    ASSERT_TRUE(rig.scanner->ReadFrames(2, kFrameSizeLimit, kFrameBufferGrowth));
    const std::uint32_t empty = FreezeMeasure(Picture(*rig.scanner));
    EXPECT_LT(empty, 6u); // the default threshold
    rig.port->PlaceFinger();
    ASSERT_TRUE(rig.scanner->ReadFrames(2, kFrameSizeLimit, kFrameBufferGrowth));
    const std::uint32_t finger = FreezeMeasure(Picture(*rig.scanner));
    EXPECT_GE(finger, 12u); // twice the default threshold
    RecordProperty("freeze_measure_empty", int(empty));
    RecordProperty("freeze_measure_finger", int(finger));
}

TEST(CompaqSimulation, FingerIsPlacedAfterTheDelayFromTheFirstProgramming)
{
    SimulationOptions soon;
    soon.fingerDelay = std::chrono::milliseconds(0);
    SimRig rig = MakeSim(ReachablePicture(), soon);
    ASSERT_TRUE(rig.scanner->Detect());
    EXPECT_FALSE(rig.port->FingerPlaced()); // detection alone starts no clock
    rig.scanner->Program(0, 15);
    ASSERT_TRUE(rig.scanner->ReadFrames(1, kFrameSizeLimit, kFrameBufferGrowth));
    EXPECT_TRUE(rig.port->FingerPlaced());

    SimulationOptions late;
    late.fingerDelay = std::chrono::hours(1);
    SimRig waiting = MakeSim(ReachablePicture(), late);
    waiting.scanner->Program(0, 15);
    ASSERT_TRUE(waiting.scanner->ReadFrames(1, kFrameSizeLimit, kFrameBufferGrowth));
    EXPECT_FALSE(waiting.port->FingerPlaced());
}

TEST(CompaqSimulation, StreamOfAFrameHasItsMarkers)
{
    CGIA raw;
    raw.SetSize(kFrameWidth, kFrameHeight);
    for (std::uint8_t& p : raw.Pixels())
        p = 0xFF; // picture bytes never reach FF in the stream
    const Bytes stream = FrameStream(raw);
    ASSERT_EQ(stream.size(), 4u + 292 * 366 + 4);
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 8), (Bytes{0xFF, 0xFF, 0x00, 0xC7, 0xFF, 0xFF, 0x00, 0xB6}));
    EXPECT_EQ(stream[8], 0xFE);
    EXPECT_EQ(Bytes(stream.end() - 8, stream.end()), (Bytes{0xFF, 0xFF, 0x00, 0x80, 0xFF, 0xFF, 0x00, 0xDA}));
}

TEST(CompaqSimulation, FitCentresCutsAndPads)
{
    CGIA wide;
    wide.SetSize(400, 10);
    for (std::int32_t x = 0; x < 400; ++x)
        for (std::uint8_t* row : wide.GetRows())
            row[x] = std::uint8_t(x % 256);
    const CGIA fitted = FitPrintToPicture(wide);
    ASSERT_EQ(fitted.GetWidth(), 360);
    ASSERT_EQ(fitted.GetHeight(), 364);
    // 20 columns cut on the left; rows 177 to 186 hold the print, the rest is white.
    EXPECT_EQ(fitted.GetRows()[177][0], 20);
    EXPECT_EQ(fitted.GetRows()[186][359], (379 % 256));
    EXPECT_EQ(fitted.GetRows()[176][100], 255);
    EXPECT_EQ(fitted.GetRows()[187][100], 255);
}
