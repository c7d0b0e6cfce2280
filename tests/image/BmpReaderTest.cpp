#include "image/ByteSource.h"
#include "image/GIA.h"
#include "image/ImageFile.h"

#include "TestData.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 13;
constexpr int kHeight = 7;

CGIA LoadBytes(const std::vector<std::uint8_t>& bytes)
{
    CMemoryByteSource source(bytes);
    CGIA image;
    LoadImageFrom(source, ImageFormat::Bmp, image);
    return image;
}

// ImageMagick's decoding of a fixture, as RGB triples per pixel, top row first.
std::vector<std::uint8_t> ReferenceRgb(const std::string& name)
{
    return ReadFileBytes(TestDataPath("bmp/" + name + ".rgb"));
}

// Expected gray of a pixel from the reference colour; `widen` maps ImageMagick's 8-bit channel
// back to what the file held for depths stored with fewer bits.
template <typename Widen>
void ExpectGraysFromReference(const std::string& name, Widen widen)
{
    CGIA image;
    LoadImageFile(TestDataPath("bmp/" + name + ".bmp").string(), image);
    ASSERT_EQ(image.GetWidth(), 16) << name; // 13 columns padded to 16
    ASSERT_EQ(image.GetHeight(), kHeight) << name;
    const auto rgb = ReferenceRgb(name);
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kWidth * kHeight * 3));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = &rgb[static_cast<std::size_t>((y * kWidth + x) * 3)];
            const int expected = (widen(p[0], 0) + widen(p[1], 1) + widen(p[2], 2)) / 3;
            ASSERT_EQ(image.GetRows()[y][x], expected) << name << " at " << x << "," << y;
        }
        for (int x = kWidth; x < 16; ++x)
            ASSERT_EQ(image.GetRows()[y][x], 0) << name << " padding column " << x;
    }
}

int Same(std::uint8_t v, int) { return v; }

// A 5- or 6-bit channel as the file held it, widened by a shift as the reader does.
template <int Bits>
int Shifted(std::uint8_t v8)
{
    const int maximum = (1 << Bits) - 1;
    const int stored = (v8 * maximum + 127) / 255;
    return stored << (8 - Bits);
}

// A minimal bitmap: 40-byte header, optional colour table, rows bottom first.
std::vector<std::uint8_t> MakeBmp(std::int32_t width, std::int32_t height, int bpp, std::uint32_t compression,
                                  const std::vector<std::uint8_t>& extra, const std::vector<std::uint8_t>& pixels)
{
    std::vector<std::uint8_t> b(54, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(10, static_cast<std::uint32_t>(54 + extra.size()));
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<std::uint8_t>(bpp);
    put32(30, compression);
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    put32(2, static_cast<std::uint32_t>(b.size()));
    return b;
}

} // namespace

TEST(BmpReader, ColourTableDepthsMatchImageMagicksDecoding)
{
    for (const char* name : {"bilevel", "pal4", "pal8", "gray8", "rgb24"})
        ExpectGraysFromReference(name, Same);
}

TEST(BmpReader, BitFieldDepthsWidenEachChannelByAShift)
{
    ExpectGraysFromReference("rgb32", Same);
    ExpectGraysFromReference("rgb555", [](std::uint8_t v, int) { return Shifted<5>(v); });
    ExpectGraysFromReference("rgb565", [](std::uint8_t v, int c) { return c == 1 ? Shifted<6>(v) : Shifted<5>(v); });
}

TEST(BmpReader, DocumentedPixels)
{
    // 24 bits: pure blue at the bottom left gives 85 in the last row (the file's first row).
    const auto blue = LoadBytes(MakeBmp(1, 2, 24, 0, {}, {255, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(blue.GetHeight(), 2);
    EXPECT_EQ(blue.GetRows()[1][0], 85);
    EXPECT_EQ(blue.GetRows()[0][0], 0);
    // 16 bits without bit fields: 0x7FFF is 31 in each 5-bit channel, widened to 248.
    const auto white16 = LoadBytes(MakeBmp(1, 1, 16, 0, {}, {0xFF, 0x7F, 0, 0}));
    EXPECT_EQ(white16.GetRows()[0][0], 248);
    // 32 bits without bit fields: bytes blue, green, red, unused.
    const auto rgb32 = LoadBytes(MakeBmp(1, 1, 32, 0, {}, {30, 60, 90, 255}));
    EXPECT_EQ(rgb32.GetRows()[0][0], 60);
    // 32 bits with a 16-bit wide mask: kept to its low 8 bits, not widened.
    const std::vector<std::uint8_t> masks = {0x00, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto wide = LoadBytes(MakeBmp(1, 1, 32, 3, masks, {0, 0, 0x34, 0x12}));
    EXPECT_EQ(wide.GetRows()[0][0], 0x34 / 3);
}

TEST(BmpReader, TopDownFileKeepsItsRowOrder)
{
    const auto image = LoadBytes(MakeBmp(1, -2, 24, 0, {}, {255, 255, 255, 0, 0, 0, 0, 0}));
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetRows()[0][0], 255);
    EXPECT_EQ(image.GetRows()[1][0], 0);
}

TEST(BmpReader, IndexBeyondAShortColourTableIsBlack)
{
    // one table entry (white) declared in use; pixel 1 has no entry
    const std::vector<std::uint8_t> table = {255, 255, 255, 0};
    auto bytes = MakeBmp(2, 1, 8, 0, table, {0, 1, 0, 0});
    bytes[46] = 1;
    const auto image = LoadBytes(bytes);
    ASSERT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetRows()[0][0], 255);
    EXPECT_EQ(image.GetRows()[0][1], 0);
}

TEST(BmpReader, UnreadableFilesGiveAnEmptyImage)
{
    auto good = MakeBmp(2, 2, 24, 0, {}, std::vector<std::uint8_t>(16, 9));
    ASSERT_FALSE(LoadBytes(good).IsEmpty());
    // the padding of the last row may be missing, its pixels may not
    ASSERT_FALSE(LoadBytes({good.begin(), good.end() - 2}).IsEmpty());
    std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases;
    for (std::size_t cut : {0u, 1u, 2u, 13u, 20u, 53u, 54u, 60u, 67u})
        cases.emplace_back("truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
    auto patched = [&](std::size_t at, std::uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    cases.emplace_back("not BM", patched(0, 'X'));
    cases.emplace_back("depth 2", patched(28, 2));
    cases.emplace_back("depth 64", patched(28, 64));
    cases.emplace_back("run-length", patched(30, 1));
    cases.emplace_back("bit fields at 24 bits", patched(30, 3));
    cases.emplace_back("zero width", patched(18, 0));
    cases.emplace_back("header size 20", patched(14, 20));
    cases.emplace_back("pixels beyond the file", patched(10, 200));
    cases.emplace_back("huge width", patched(21, 0x40));
    cases.emplace_back("negative width", patched(21, 0xFF));
    cases.emplace_back("most negative height", [&] { auto b = patched(25, 0x80); b[22] = b[23] = b[24] = 0; return b; }());
    for (const auto& [what, bytes] : cases)
        EXPECT_TRUE(LoadBytes(bytes).IsEmpty()) << what << " (" << bytes.size() << " bytes)";

    CGIA image;
    LoadImageFile(TestDataPath("bmp/pal8rle.bmp").string(), image);
    EXPECT_TRUE(image.IsEmpty());
}
