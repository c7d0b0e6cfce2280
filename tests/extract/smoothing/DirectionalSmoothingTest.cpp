#include "extract/smoothing/DirectionalSmoothing.h"

#include "image/GIA.h"
#include "image/ImageFile.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

Raster Filled(std::int32_t width, std::int32_t height, std::uint8_t value)
{
    Raster raster(width, height);
    std::fill(raster.Bytes().begin(), raster.Bytes().end(), value);
    return raster;
}

Raster RandomRaster(std::int32_t width, std::int32_t height, std::mt19937& random)
{
    Raster raster(width, height);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::uint8_t& v : raster.Bytes())
        v = static_cast<std::uint8_t>(byte(random));
    return raster;
}

// Codes 0..127 with the background bit set at random; 127 (and the undefined 120..126) about
// one pixel in eight.
Raster RandomCodes(std::int32_t width, std::int32_t height, std::mt19937& random)
{
    Raster codes(width, height);
    std::uniform_int_distribution<int> code(0, 119);
    std::uniform_int_distribution<int> undefined(120, 127);
    std::bernoulli_distribution isUndefined(0.125);
    std::bernoulli_distribution isBackground(0.3);
    for (std::uint8_t& v : codes.Bytes())
        v = static_cast<std::uint8_t>((isUndefined(random) ? undefined(random) : code(random)) |
                                      (isBackground(random) ? kBackgroundBit : 0));
    return codes;
}

// The smoothing of every selected pixel exactly as defined, reading a full copy of the image:
// the weighted mean over the kernel pixels inside the image, or the 3 x 3 mean without an
// orientation.
Raster SmoothFromCopy(const Raster& image, const Raster& codes, const Raster* levels = nullptr)
{
    Raster out = image;
    for (std::int32_t y = 0; y < image.Height(); ++y) {
        for (std::int32_t x = 0; x < image.Width(); ++x) {
            if (levels != nullptr && (levels->At(x, y) & 7) == 0)
                continue;
            const std::int32_t code = codes.At(x, y) & 0x7F;
            std::int64_t sum = 0;
            std::int64_t total = 0;
            const auto add = [&](std::int32_t dy, std::int32_t dx, std::int32_t weight) {
                if (image.Contains(x + dx, y + dy)) {
                    sum += static_cast<std::int64_t>(weight) * image.At(x + dx, y + dy);
                    total += weight;
                }
            };
            if (code >= 120) {
                for (std::int32_t dy = -1; dy <= 1; ++dy)
                    for (std::int32_t dx = -1; dx <= 1; ++dx)
                        add(dy, dx, 1);
            } else {
                const LineKernel& kernel = GetLineKernel(code);
                add(0, 0, kernel.centreWeight);
                for (std::int32_t t = 0; t < kernel.tapCount; ++t) {
                    add(kernel.taps[t].dy, kernel.taps[t].dx, kernel.taps[t].weight);
                    add(-kernel.taps[t].dy, -kernel.taps[t].dx, kernel.taps[t].weight);
                }
            }
            out.At(x, y) = static_cast<std::uint8_t>(sum / total);
        }
    }
    return out;
}

void ExpectSameRaster(const Raster& actual, const Raster& expected)
{
    ASSERT_EQ(actual.Width(), expected.Width());
    ASSERT_EQ(actual.Height(), expected.Height());
    for (std::int32_t y = 0; y < actual.Height(); ++y)
        for (std::int32_t x = 0; x < actual.Width(); ++x)
            ASSERT_EQ(actual.At(x, y), expected.At(x, y)) << "pixel x " << x << " y " << y;
}

} // namespace

TEST(DirectionalSmoothing, ConstantImageStaysConstantForEveryCode)
{
    SmoothingWorkspace workspace;
    // 16 x 15 has pixels both inside and near the border; 4 x 3 is all border.
    for (const auto& [width, height] : {std::pair{16, 15}, std::pair{4, 3}}) {
        for (std::int32_t code = 0; code <= 127; ++code) {
            SCOPED_TRACE(testing::Message() << width << " x " << height << " code " << code);
            Raster image = Filled(width, height, 173);
            const Raster codes = Filled(width, height, static_cast<std::uint8_t>(code));
            EXPECT_EQ(SmoothDirectionally(image, codes, nullptr, workspace), width * height);
            ExpectSameRaster(image, Filled(width, height, 173));
        }
    }
}

TEST(DirectionalSmoothing, OneBrightPixelWeighsByItsTap)
{
    struct Case {
        std::int32_t code;
        std::int32_t brightX, brightY;
        std::int32_t x, y;
        std::uint8_t expected;
    };
    // On a 20 x 20 black image with one pixel of 255: inside, the bright pixel's share is
    // 255 x weight / 112211; near a border the divisor is the weight of the kernel pixels inside.
    const Case cases[] = {
        {0, 15, 10, 10, 10, 23},  // 255 x 10201 / 112211
        {0, 5, 10, 0, 10, 42},    // six pixels of the row inside: 255 / 6
        {60, 10, 5, 10, 10, 23},  // the vertical kernel
        {60, 10, 14, 10, 19, 42}, // bottom row
        {1, 5, 9, 10, 10, 2},     // tap (-1, -5) of weight 1317, already overwritten when read
        {1, 15, 11, 10, 10, 2},   // its reflection (1, 5)
        {1, 5, 9, 0, 8, 5},       // left border: 255 x 1317 / (10139 + 51036 + 32)
        {15, 6, 8, 10, 10, 16},   // tap (-2, -4) of weight 7120
    };
    SmoothingWorkspace workspace;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.x << ", " << c.y);
        Raster image(20, 20);
        image.At(c.brightX, c.brightY) = 255;
        const Raster codes = Filled(20, 20, static_cast<std::uint8_t>(c.code));
        SmoothDirectionally(image, codes, nullptr, workspace);
        EXPECT_EQ(image.At(c.x, c.y), c.expected);
    }
}

TEST(DirectionalSmoothing, NoOrientationTakesTheClippedThreeByThreeMean)
{
    Raster image(4, 3);
    const std::uint8_t values[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    std::copy(std::begin(values), std::end(values), image.Bytes().begin());
    SmoothingWorkspace workspace;
    SmoothDirectionally(image, Filled(4, 3, 127), nullptr, workspace);
    EXPECT_EQ(image.At(0, 0), (10 + 20 + 50 + 60) / 4);
    EXPECT_EQ(image.At(1, 1), (10 + 20 + 30 + 50 + 60 + 70 + 90 + 100 + 110) / 9);
    EXPECT_EQ(image.At(3, 0), (30 + 40 + 70 + 80) / 4);
    EXPECT_EQ(image.At(3, 2), (70 + 80 + 110 + 120) / 4);
}

TEST(DirectionalSmoothing, InPlacePassEqualsSmoothingFromACopy)
{
    std::mt19937 random(20240611);
    SmoothingWorkspace workspace; // shared across sizes, narrower and wider
    for (const auto& [width, height] :
         {std::pair{1, 1}, std::pair{3, 2}, std::pair{7, 20}, std::pair{13, 13}, std::pair{41, 29}, std::pair{20, 7}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        Raster image = RandomRaster(width, height, random);
        const Raster codes = RandomCodes(width, height, random);
        for (int pass = 0; pass < 3; ++pass) {
            const Raster expected = SmoothFromCopy(image, codes);
            EXPECT_EQ(SmoothDirectionally(image, codes, nullptr, workspace), width * height);
            ExpectSameRaster(image, expected);
        }
    }
}

TEST(DirectionalSmoothing, LevelsSelectThePixelsToSmooth)
{
    std::mt19937 random(7);
    Raster image = RandomRaster(31, 23, random);
    const Raster codes = RandomCodes(31, 23, random);
    // Random upper bits; the low three bits are zero for about half the pixels.
    Raster levels = RandomRaster(31, 23, random);
    std::int32_t selected = 0;
    for (std::uint8_t& v : levels.Bytes()) {
        if (v & 0x40)
            v &= 0xF8;
        selected += (v & 7) != 0;
    }
    const Raster expected = SmoothFromCopy(image, codes, &levels);
    SmoothingWorkspace workspace;
    EXPECT_EQ(SmoothDirectionally(image, codes, &levels, workspace), selected);
    ExpectSameRaster(image, expected);
}

TEST(DirectionalSmoothing, RowWithoutMatchingCodesIsKeptAndStillServesItsNeighbours)
{
    std::mt19937 random(11);
    Raster image = RandomRaster(17, 16, random);
    const Raster codes = RandomCodes(17, 16, random);
    Raster levels = Filled(17, 16, 1);
    std::fill_n(levels.Row(8), 17, 0);
    const Raster expected = SmoothFromCopy(image, codes, &levels);

    SmoothingWorkspace workspace;
    DirectionalSmoothingPass pass(image, workspace);
    std::int32_t smoothed = 0;
    for (std::int32_t y = 0; y < 16; ++y)
        smoothed += pass.SmoothNextRow(std::span<const std::uint8_t>(codes.Row(y), y == 8 ? 16 : 17));
    EXPECT_TRUE(pass.Done());
    EXPECT_EQ(smoothed, 15 * 17);
    ExpectSameRaster(image, expected);
}

TEST(DirectionalSmoothing, RastersOfAnotherSizeSmoothNothing)
{
    Raster image = Filled(10, 8, 9);
    image.At(4, 4) = 200;
    const Raster before = image;
    SmoothingWorkspace workspace;
    EXPECT_EQ(SmoothDirectionally(image, Filled(10, 7, 0), nullptr, workspace), 0);
    const Raster levels = Filled(8, 10, 1);
    EXPECT_EQ(SmoothDirectionally(image, Filled(10, 8, 0), &levels, workspace), 0);
    ExpectSameRaster(image, before);
}

TEST(DirectionalSmoothing, RealPrintOverRepeatedPassesEqualsSmoothingFromACopy)
{
    const auto set = SharedDataSet("fvc2002-db1b");
    if (set.empty())
        GTEST_SKIP() << "shared prints absent";
    CGIA gray;
    LoadImageFile((set / "101_1.tif").string(), gray);
    ASSERT_FALSE(gray.IsEmpty());
    const std::int32_t width = gray.GetWidth();
    const std::int32_t height = gray.GetHeight();
    Raster image(width, height);
    std::copy(gray.Pixels().begin(), gray.Pixels().end(), image.Bytes().begin());

    // A slowly turning orientation field with an undefined patch and a background margin.
    Raster codes(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t code = static_cast<std::uint8_t>((x / 3 + y / 5) % 120);
            if (x > 150 && x < 190 && y > 100 && y < 140)
                code = 127;
            if (x < 20 || y > height - 20)
                code |= kBackgroundBit;
            codes.At(x, y) = code;
        }
    }
    SmoothingWorkspace workspace;
    for (int pass = 0; pass < 7; ++pass) {
        SCOPED_TRACE(pass);
        const Raster expected = SmoothFromCopy(image, codes);
        SmoothDirectionally(image, codes, nullptr, workspace);
        ExpectSameRaster(image, expected);
    }
}
