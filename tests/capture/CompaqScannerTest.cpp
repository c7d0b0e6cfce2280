#include "capture/CompaqScanner.h"
#include "capture/ProgrammingTables.h"

#include "ScriptedPort.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kFrameStart = {0xFF, 0xFF, 0x00, 0xC7};
const Bytes kFrameEnd = {0xFF, 0xFF, 0x00, 0xDA};
const Bytes kLineStart = {0xFF, 0xFF, 0x00, 0xB6};
const Bytes kLineEnd = {0xFF, 0xFF, 0x00, 0x80};

void Append(Bytes& to, const Bytes& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// A frame of `lines` lines whose scanner bytes (358 per line) are (seed + line * 7 + column) % 251.
Bytes Frame(int seed, int lines = 292)
{
    Bytes frame = kFrameStart;
    for (int line = 0; line < lines; ++line) {
        Append(frame, kLineStart);
        for (int c = 0; c < 358; ++c)
            frame.push_back(std::uint8_t((seed + line * 7 + c) % 251));
        Append(frame, kLineEnd);
    }
    Append(frame, kFrameEnd);
    return frame;
}

Bytes Filler(std::size_t count)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = std::uint8_t(i % 200 + 1);
    return bytes;
}

// Each byte from the low half of one byte and the high half of the next.
Bytes OutOfStep(const Bytes& aligned)
{
    Bytes shifted(aligned.size());
    for (std::size_t i = 0; i < aligned.size(); ++i)
        shifted[i] = std::uint8_t((aligned[i] << 4) | ((i + 1 < aligned.size() ? aligned[i + 1] : 0) >> 4));
    return shifted;
}

struct Rig {
    CScriptedPort* port;
    std::unique_ptr<CCompaqScanner> scanner;
};

Rig MakeScanner(Bytes stream)
{
    auto port = std::make_unique<CScriptedPort>();
    port->stream = std::move(stream);
    Rig rig{port.get(), nullptr};
    rig.scanner = std::make_unique<CCompaqScanner>(std::move(port));
    return rig;
}

Bytes Row(const CGIA& image, int row)
{
    const std::uint8_t* r = image.GetRows()[std::size_t(row)];
    return Bytes(r, r + image.GetWidth());
}

} // namespace

TEST(CompaqReadFrames, TwoFramesAfterThousandOtherBytesAreRead)
{
    Bytes stream = Filler(1000);
    Append(stream, Frame(1));
    Append(stream, Frame(2));
    const std::size_t used = stream.size();
    Append(stream, Frame(3));
    Rig rig = MakeScanner(stream);
    ASSERT_TRUE(rig.scanner->ReadFrames(2, kFrameSizeLimit, kFrameBufferGrowth));
    EXPECT_EQ(rig.scanner->StreamBuffer(), Bytes(stream.begin(), stream.begin() + std::ptrdiff_t(used)));
    EXPECT_FALSE(rig.scanner->ShiftedStream());
    // Each byte is asked for with 0x26 and released with 0x2C.
    EXPECT_EQ(rig.port->controls.size(), 2 * used);
    for (std::size_t i = 0; i < rig.port->controls.size(); ++i)
        ASSERT_EQ(rig.port->controls[i], i % 2 == 0 ? 0x26 : 0x2C) << i;
    for (const std::uint8_t control : rig.port->controlAtRead)
        ASSERT_EQ(control, 0x26);
}

TEST(CompaqReadFrames, FrameStartMustEndWithinTheSizeLimit)
{
    // The frame start's last byte may lie at position limit, not beyond.
    const std::size_t limit = 5000;
    for (const auto& [fillerBytes, expected] : std::vector<std::pair<std::size_t, bool>>{
             {limit - 4, true}, {limit - 3, true}, {limit - 2, false}, {limit + 500, false}}) {
        Bytes stream = Filler(fillerBytes);
        Append(stream, kFrameStart);
        Append(stream, kFrameEnd);
        Rig rig = MakeScanner(stream);
        EXPECT_EQ(rig.scanner->ReadFrames(1, limit, 100), expected) << fillerBytes;
        if (!expected) {
            EXPECT_TRUE(rig.scanner->StreamBuffer().empty());
            EXPECT_EQ(rig.port->served, limit + 1);
        }
    }
}

TEST(CompaqReadFrames, StreamWithoutFrameStartAnswersFalseWithEmptyBuffer)
{
    Rig rig = MakeScanner(Filler(400000));
    EXPECT_FALSE(rig.scanner->ReadFrames(2, kFrameSizeLimit, kFrameBufferGrowth));
    EXPECT_TRUE(rig.scanner->StreamBuffer().empty());
}

TEST(CompaqReadFrames, FrameThatDoesNotEndInTimeKeepsWhatWasRead)
{
    // Limit 1000: the frame start raises it to 2000; the end comes later.
    Bytes stream = kFrameStart;
    Append(stream, Filler(3000));
    Append(stream, kFrameEnd);
    Rig rig = MakeScanner(stream);
    EXPECT_FALSE(rig.scanner->ReadFrames(1, 1000, 300));
    EXPECT_EQ(rig.scanner->StreamBuffer().size(), 2000u);
    EXPECT_EQ(rig.scanner->StreamBuffer(), Bytes(stream.begin(), stream.begin() + 2000));
}

TEST(CompaqReadFrames, BufferGrowsBeyondTheLimitForLongStreams)
{
    // A small limit and growth: every frame raises the limit, the buffer grows in steps.
    Bytes stream = Frame(4, 3);
    Append(stream, Frame(5, 3));
    Rig rig = MakeScanner(stream);
    ASSERT_TRUE(rig.scanner->ReadFrames(2, 1200, 7));
    EXPECT_EQ(rig.scanner->StreamBuffer(), stream);
}

TEST(CompaqReadFrames, NoPortMeansNoFrames)
{
    CCompaqScanner scanner(nullptr);
    EXPECT_FALSE(scanner.ReadFrames(1, kFrameSizeLimit, kFrameBufferGrowth));
    EXPECT_FALSE(scanner.Detect());
    scanner.Program(0, 15); // nothing to write to, nothing breaks
}

TEST(CompaqDecode, LineMarkerBytesStartEveryStoredLine)
{
    Bytes stream = kFrameStart;
    Append(stream, {0xFF, 0xFF, 0x00, 0xB6, 0x10, 0x20, 0x30, 0xFF, 0xFF, 0x00, 0x80});
    Append(stream, kFrameEnd);
    Rig rig = MakeScanner(stream);
    ASSERT_TRUE(rig.scanner->ReadFrames(1, kFrameSizeLimit, kFrameBufferGrowth));
    ASSERT_TRUE(rig.scanner->Decode(kDecodeStart));
    const CGIA& image = rig.scanner->Image();
    ASSERT_EQ(image.GetWidth(), 360);
    ASSERT_EQ(image.GetHeight(), 292);
    Bytes expected(360, 0);
    expected[0] = 0x00;
    expected[1] = 0xB6;
    expected[2] = 0x10;
    expected[3] = 0x20;
    expected[4] = 0x30;
    EXPECT_EQ(Row(image, 0), expected);
    EXPECT_EQ(Row(image, 1), Bytes(360, 0));
}

TEST(CompaqDecode, ImageHoldsTheLastFrame)
{
    Bytes stream = Frame(1);
    Append(stream, Frame(2));
    Rig rig = MakeScanner(stream);
    ASSERT_TRUE(rig.scanner->ReadFrames(2, kFrameSizeLimit, kFrameBufferGrowth));
    rig.scanner->Decode(kDecodeStart);
    for (int row : {0, 100, 291}) {
        const Bytes got = Row(rig.scanner->Image(), row);
        EXPECT_EQ(got[0], 0x00);
        EXPECT_EQ(got[1], 0xB6);
        for (int c = 0; c < 358; ++c)
            ASSERT_EQ(got[std::size_t(c + 2)], std::uint8_t((2 + row * 7 + c) % 251)) << row << " " << c;
    }
}

TEST(CompaqDecode, BytesOutsideTheFrameSizeAreDropped)
{
    // 400 scanner bytes on each of 300 lines: columns 360+ and rows 292+ are dropped.
    Bytes stream = kFrameStart;
    for (int line = 0; line < 300; ++line) {
        Append(stream, kLineStart);
        for (int c = 0; c < 400; ++c)
            stream.push_back(std::uint8_t(line < 292 ? 9 : 77));
        Append(stream, kLineEnd);
    }
    Append(stream, kFrameEnd);
    Rig rig = MakeScanner(stream);
    ASSERT_TRUE(rig.scanner->ReadFrames(1, kFrameSizeLimit, kFrameBufferGrowth));
    rig.scanner->Decode(kDecodeStart);
    const CGIA& image = rig.scanner->Image();
    EXPECT_EQ(image.GetWidth(), 360);
    EXPECT_EQ(image.GetHeight(), 292);
    Bytes expected(360, 9);
    expected[0] = 0x00;
    expected[1] = 0xB6;
    EXPECT_EQ(Row(image, 291), expected);
}

TEST(CompaqDecode, BytesOutsideLinesOrFramesAreNotStored)
{
    Bytes stream = Filler(50); // before any frame
    Append(stream, kFrameStart);
    Append(stream, {1, 2, 3}); // in the frame, outside a line
    Append(stream, kLineStart);
    Append(stream, {4, 5});
    Append(stream, kLineEnd);
    Append(stream, {6, 7}); // between lines
    Append(stream, kLineStart);
    Append(stream, {8});
    Append(stream, kLineEnd);
    Append(stream, kFrameEnd);
    Rig rig = MakeScanner(stream);
    ASSERT_TRUE(rig.scanner->ReadFrames(1, kFrameSizeLimit, kFrameBufferGrowth));
    rig.scanner->Decode(kDecodeStart);
    Bytes expected(360, 0);
    expected[1] = 0xB6;
    expected[2] = 4;
    expected[3] = 5;
    EXPECT_EQ(Row(rig.scanner->Image(), 0), expected);
    Bytes second(360, 0);
    second[1] = 0xB6;
    second[2] = 8;
    EXPECT_EQ(Row(rig.scanner->Image(), 1), second);
}

TEST(CompaqRealign, OutOfStepStreamDecodesToTheAlignedImage)
{
    Bytes aligned = Filler(777);
    Append(aligned, Frame(11));
    Append(aligned, Frame(12));
    Append(aligned, Filler(20));

    Rig plain = MakeScanner(aligned);
    ASSERT_TRUE(plain.scanner->ReadFrames(2, kFrameSizeLimit, kFrameBufferGrowth));
    plain.scanner->Realign(kRealignStart);
    plain.scanner->Decode(kDecodeStart);

    Rig shifted = MakeScanner(OutOfStep(aligned));
    ASSERT_TRUE(shifted.scanner->ReadFrames(2, kFrameSizeLimit, kFrameBufferGrowth));
    EXPECT_TRUE(shifted.scanner->ShiftedStream());
    const Bytes before = shifted.scanner->StreamBuffer();
    shifted.scanner->Realign(kRealignStart);
    // Realigned, the buffer is the aligned stream one byte on, but for its last byte.
    const Bytes& after = shifted.scanner->StreamBuffer();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.back(), before.back());
    EXPECT_TRUE(std::equal(after.begin(), after.end() - 1, aligned.begin() + 1));
    shifted.scanner->Decode(kDecodeStart);

    EXPECT_TRUE(std::ranges::equal(shifted.scanner->Image().Pixels(), plain.scanner->Image().Pixels()));
}

TEST(CompaqRealign, ShiftedFrameEndsOnlyAtAShiftedFrameEnd)
{
    // A plain frame end inside a frame that started out of step does not count.
    Bytes stream = {0x0F, 0xFF, 0xF0, 0x0C, 0x75};
    Append(stream, kFrameEnd);
    Append(stream, Filler(30));
    Append(stream, {0xFF, 0xF0, 0x0D, 0xA3});
    Rig rig = MakeScanner(stream);
    ASSERT_TRUE(rig.scanner->ReadFrames(1, kFrameSizeLimit, kFrameBufferGrowth));
    EXPECT_TRUE(rig.scanner->ShiftedStream());
    EXPECT_EQ(rig.scanner->StreamBuffer().size(), stream.size());
}

TEST(CompaqRealign, AlignedStreamIsLeftAlone)
{
    Bytes stream = Frame(3, 2);
    Rig rig = MakeScanner(stream);
    ASSERT_TRUE(rig.scanner->ReadFrames(1, kFrameSizeLimit, kFrameBufferGrowth));
    rig.scanner->Realign(kRealignStart);
    EXPECT_EQ(rig.scanner->StreamBuffer(), stream);
}

TEST(CompaqDetect, AnswersAreCheckedPairByPair)
{
    struct Case {
        std::string name;
        std::function<std::uint8_t(std::size_t)> status; // by status read number
        bool detected;
        std::size_t statusReads;
    };
    const std::vector<Case> cases = {
        {"scanner", [](std::size_t n) { return std::uint8_t(n % 2 == 0 ? 0x00 : 0x80); }, true, 512},
        {"nothing on the port", [](std::size_t) { return std::uint8_t(0xFF); }, false, 1},
        {"stuck low", [](std::size_t) { return std::uint8_t(0x00); }, false, 2},
        {"wrong at pair 200", [](std::size_t n) { return std::uint8_t(n == 401 ? 0x00 : n % 2 == 0 ? 0x00 : 0x80); },
         false, 402},
        {"only bit 7 counts", [](std::size_t n) { return std::uint8_t(n % 2 == 0 ? 0x7F : 0x80); }, true, 512},
    };
    for (const Case& c : cases) {
        Rig rig = MakeScanner({});
        rig.port->status = c.status;
        EXPECT_EQ(rig.scanner->Detect(), c.detected) << c.name;
        EXPECT_EQ(rig.port->statusReads, c.statusReads) << c.name;
        for (std::size_t i = 0; i < rig.port->controls.size(); ++i)
            ASSERT_EQ(rig.port->controls[i], i % 2 == 0 ? 0x26 : 0x2C) << c.name;
    }
}

TEST(CompaqProgram, WritesEveryTableEntryOnceAndFifteenStatesPerBit)
{
    // Line states as control bytes: 0x08 when D is clear, 0x04 with E, 0x02 with C.
    const auto control = [](bool d, bool e, bool c) {
        return std::uint8_t((d ? 0 : 0x08) | (e ? 0x04 : 0) | (c ? 0x02 : 0));
    };
    const auto table = [&](std::size_t index) {
        Bytes writes;
        for (const std::uint8_t s : ProgrammingTable(index))
            writes.push_back(control(s & 0x40, s & 0x80, s & 0x20));
        return writes;
    };
    // Per bit: D+E; D; D+C; D; D+C; D; D+C; D; D+E; D+E+C; D+E; D+E+C; D+E; D+E+C; D+E.
    const std::vector<std::string> steps = {"E", "", "C", "", "C", "", "C", "", "E", "EC", "E", "EC", "E", "EC", "E"};
    const auto sendByte = [&](std::uint8_t value) {
        Bytes writes;
        for (int bit = 7; bit >= 0; --bit)
            for (const std::string& step : steps)
                writes.push_back(control((value >> bit) & 1, step.find('E') != std::string::npos,
                                         step.find('C') != std::string::npos));
        return writes;
    };
    for (const auto& [contrast, brightness] : std::vector<std::pair<std::uint8_t, std::uint8_t>>{{0, 15}, {7, 100}, {3, 0xA5}}) {
        Bytes expected = table(0);
        Append(expected, sendByte(brightness));
        Append(expected, table(1));
        Append(expected, sendByte(brightness));
        Append(expected, table(2));
        Append(expected, sendByte(contrast));
        Append(expected, table(3));
        Append(expected, sendByte(contrast));
        Append(expected, table(4));

        Rig rig = MakeScanner({});
        rig.scanner->Program(contrast, brightness);
        EXPECT_EQ(rig.port->controls.size(), 15837u + 368 + 373 + 368 + 67 + 4 * 8 * 15);
        EXPECT_EQ(rig.port->controls, expected) << int(contrast) << " " << int(brightness);
        EXPECT_EQ(rig.port->served, 0u);
    }
}

TEST(CompaqProgrammingTables, LengthsOpeningsAndEndsAreTheScanners)
{
    const std::vector<std::size_t> lengths = {15837, 368, 373, 368, 67};
    const Bytes registerOpening = {0x10, 0x30, 0x10, 0x30, 0x10, 0x30, 0x10, 0x30, 0x10,
                                   0x30, 0x10, 0x30, 0x10, 0x90, 0xB0, 0x90, 0xB0};
    for (std::size_t t = 0; t < 5; ++t) {
        const auto table = ProgrammingTable(t);
        ASSERT_EQ(table.size(), lengths[t]) << t;
        const Bytes opening = t == 0 ? Bytes(8, 0x90) : registerOpening;
        EXPECT_TRUE(std::equal(opening.begin(), opening.end(), table.begin())) << t;
        for (const std::uint8_t s : table)
            ASSERT_EQ(s & 0x1F, 0x10) << t; // bit 4 set, the low bits unused
    }
    const Bytes p4End = {0x90, 0xD0, 0x50, 0x70, 0xD0, 0xF0, 0xD0, 0xF0};
    const auto p4 = ProgrammingTable(4);
    EXPECT_TRUE(std::equal(p4End.begin(), p4End.end(), p4.end() - 8));
    EXPECT_TRUE(ProgrammingTable(5).empty());
}

TEST(CompaqSliders, BrightnessAndContrastReachTheScannerAsDocumented)
{
    EXPECT_EQ(BrightnessByte(kBrightnessDefault), 15);
    EXPECT_EQ(BrightnessByte(155), 100);
    EXPECT_EQ(BrightnessByte(255), 0);
    const std::vector<std::pair<int, int>> contrast = {{0, 0}, {1, 1}, {2, 3}, {3, 7}, {-1, 0}, {4, 0}};
    for (const auto& [position, code] : contrast)
        EXPECT_EQ(ContrastCode(position), code) << position;
}
