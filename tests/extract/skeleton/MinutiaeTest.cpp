/*
 * Runs FindMinutiae as a whole on drawn lines, thick ridges, degenerate sizes, random noise and
 * fingerprint images, and checks which minutiae survive. A test builds a binary raster and an
 * orientation map of matching size, optionally passes the unprocessed gray image, and reads the
 * result from a MinutiaCandidates that the call overwrites. Drawn shapes have exact expected
 * positions and angles. Noise and prints have no known answer, so they are held to the shared
 * rules on order, bounds and value ranges.
 */
#include "extract/skeleton/Minutiae.h"
#include "SkeletonFixtures.h"
#include "TestData.h"
#include "extract/AlgorithmParams.h"
#include "image/GIA.h"
#include "image/ImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <tuple>
#include <vector>

namespace {

// A good-quality image as far as the texture filter is concerned.
constexpr std::int32_t kGoodQuality = 50;

// What every result must satisfy: in row, then column order, inside the image, with angles
// 0..360 and deviations 0..255.
void ExpectWellFormed(const MinutiaCandidates& m, const Raster& image)
{
    // The image serves only for its size. Rejected candidates carry negative angles, so the lower
    // bound of 0 also shows that they were compacted away; 360 is allowed because a bifurcation's
    // bisector can land there, as for arms at 351 and 9.
    for (std::int32_t i = 0; i < m.count; ++i) {
        EXPECT_TRUE(image.Contains(m.x[i], m.y[i])) << i;
        EXPECT_GE(m.angle[i], 0) << i;
        EXPECT_LE(m.angle[i], 360) << i;
        EXPECT_GE(m.deviation[i], 0) << i;
        EXPECT_LE(m.deviation[i], 255) << i;
        EXPECT_TRUE(m.kind[i] == kRidgeEnding || m.kind[i] == kBifurcation) << i;
        if (i > 0) {
            // Strict in both parts, so two minutiae on the same pixel fail as well.
            EXPECT_TRUE(m.y[i - 1] < m.y[i] || (m.y[i - 1] == m.y[i] && m.x[i - 1] < m.x[i])) << i;
        }
    }
}

// One pixel thick in row 20, from column 10 to column 9 + length: 40 pixels end at column 49, well
// inside the 80 columns.
Raster HorizontalLine(std::int32_t length)
{
    Raster r = WhiteRaster(80, 40);
    DrawRun(r, 10, 20, 1, 0, length);
    return r;
}

TEST(FindMinutiae, UnclearEndingsGoAtCompaction)
{
    const AlgorithmParams params;
    MinutiaCandidates found;
    Raster line = HorizontalLine(40);
    FindMinutiae(line, UniformOrientation(80, 40), nullptr, kGoodQuality, params, found);
    ASSERT_EQ(found.count, 2);
    EXPECT_EQ(std::tuple(found.x[0], found.y[0], found.angle[0]), std::tuple(10, 20, 180));
    EXPECT_EQ(std::tuple(found.x[1], found.y[1], found.angle[1]), std::tuple(49, 20, 0));

    // 15 pixels give a trace only 14 steps, too few for an angle, so both endings are rejected.
    // The result object still holds the two endings of the long line, so a count of 0 also shows
    // that a call starts afresh.
    Raster shortLine = HorizontalLine(15);
    FindMinutiae(shortLine, UniformOrientation(80, 40), nullptr, kGoodQuality, params, found);
    EXPECT_EQ(found.count, 0);
}

TEST(FindMinutiae, TextureFilterOnlyForGoodImagesWithTheUnprocessedCopy)
{
    // A flat unprocessed image has no ridge texture: the line's endings go when the filter runs.
    const Raster flat(80, 40);
    struct Case {
        std::int32_t textureFilter;
        std::int32_t quality;
        bool withOriginal;
        std::int32_t expected;
    };
    // Each case after the first changes one condition and keeps both endings, except that quality
    // is tried twice: 95 is the last value at which the filter runs, 96 the first at which it
    // doesn't.
    for (const Case& c : {Case{1, 95, true, 0}, Case{1, 96, true, 2}, Case{1, 200, true, 2},
                          Case{0, 95, true, 2}, Case{1, 95, false, 2}}) {
        AlgorithmParams params;
        params.textureFilter = c.textureFilter;
        MinutiaCandidates found;
        Raster line = HorizontalLine(40);
        FindMinutiae(line, UniformOrientation(80, 40), c.withOriginal ? &flat : nullptr, c.quality, params,
                     found);
        EXPECT_EQ(found.count, c.expected) << c.textureFilter << " " << c.quality << " " << c.withOriginal;
    }
}

TEST(FindMinutiae, ThickRidgesAreThinnedAndBridgedBeforeDetection)
{
    // Two ridges 4 pixels wide in line. Thinned, each becomes a line along its third row, 3
    // pixels shorter on the left, whose right end bends one row up. With the ridges 8 columns
    // apart the thinned ends are 13 apart and get joined, so only the outer ends remain; 20
    // columns apart (25 after thinning) they stay apart.
    struct Case {
        // Empty columns between the two ridges. The left one covers columns 10..54, so with a gap
        // of 8 the right one covers 63..107.
        std::int32_t gap;
        std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> expected; // x, y, angle
    };
    // Results come in row order, so the right end in row 20 precedes the left end at column 13 in
    // row 21. For the gap of 8, the inner ends at columns 53 and 66 are joined and vanish from the
    // list; for 20 they lie at 53 and 78 and both stay.
    for (const Case& c : {Case{8, {{106, 20, 3}, {13, 21, 180}}},
                          Case{20, {{53, 20, 3}, {118, 20, 3}, {13, 21, 180}, {78, 21, 180}}}}) {
        Raster binary = WhiteRaster(130, 40);
        for (std::int32_t i = 0; i < 4; ++i) {
            DrawRun(binary, 10, 18 + i, 1, 0, 45);
            DrawRun(binary, 55 + c.gap, 18 + i, 1, 0, 45);
        }
        const AlgorithmParams params;
        MinutiaCandidates found;
        FindMinutiae(binary, UniformOrientation(130, 40), nullptr, kGoodQuality, params, found);
        ExpectWellFormed(found, binary);
        std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> got;
        for (std::int32_t i = 0; i < found.count; ++i)
            got.emplace_back(found.x[i], found.y[i], found.angle[i]);
        EXPECT_EQ(got, c.expected) << "gap " << c.gap;
    }
}

TEST(FindMinutiae, TinyOrMismatchedImagesGiveNothing)
{
    const AlgorithmParams params;
    // Every size here has a side of at most 4 pixels; the noise test below takes over from 5 x 5.
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{2, 7}, std::pair{4, 4},
                               std::pair{4, 30}, std::pair{30, 4}, std::pair{3, 3}}) {
        for (const std::uint8_t fill : {kBlack, kWhite}) {
            Raster binary(w, h);
            for (auto& b : binary.Bytes())
                b = fill;
            Raster original(w, h);
            MinutiaCandidates found;
            // A stale count, so that returning early without resetting the result would show up as
            // 7.
            found.count = 7;
            FindMinutiae(binary, UniformOrientation(w, h), &original, kGoodQuality, params, found);
            EXPECT_EQ(found.count, 0) << w << "x" << h;
        }
    }
    Raster line = HorizontalLine(40);
    const Raster drawn = line;
    MinutiaCandidates found;
    // The map is one row taller than the image. Besides giving no minutiae, the call must leave
    // the picture as drawn, hence the copy taken beforehand.
    FindMinutiae(line, UniformOrientation(80, 41), nullptr, kGoodQuality, params, found);
    EXPECT_EQ(found.count, 0);
    EXPECT_EQ(Render(line), Render(drawn));
}

TEST(FindMinutiae, NoiseUpToTheBorderStaysInsideTheImage)
{
    // Random pixels, the border included, in several sizes: whatever the traces meet they stay
    // inside the image (the sanitizer build checks every access).
    std::mt19937 random(7);
    for (const auto& [w, h] :
         {std::pair{5, 5}, std::pair{6, 40}, std::pair{47, 9}, std::pair{64, 64}, std::pair{90, 70}}) {
        for (const std::int32_t blackPercent : {20, 50, 80}) {
            Raster binary(w, h);
            Raster orientation(w, h);
            Raster original(w, h);
            for (std::size_t i = 0; i < binary.Bytes().size(); ++i) {
                binary.Bytes()[i] =
                    static_cast<std::int32_t>(random() % 100) < blackPercent ? kBlack : kWhite;
                // About one pixel in eight gets 127, the rest a code from 0 to 119, so
                // neighbouring orientations are unrelated and the deviation is exercised over its
                // range.
                orientation.Bytes()[i] = static_cast<std::uint8_t>(random() % 8 == 0 ? 127 : random() % 120);
                original.Bytes()[i] = static_cast<std::uint8_t>(random());
            }
            const Raster input = binary;
            AlgorithmParams params;
            MinutiaCandidates found;
            FindMinutiae(binary, orientation, &original, kGoodQuality, params, found);
            ExpectWellFormed(found, binary);
        }
    }
}

// The print binarized against its local mean (radius 8), with a white border like the
// extractor's majority filter leaves.
Raster BinarizeAtLocalMean(const Raster& gray)
{
    const std::int32_t w = gray.Width();
    const std::int32_t h = gray.Height();
    // Summed-area table with an extra row and column of zeros in front: at(x, y) is the sum of the
    // pixels left of column x and above row y, so windows touching the border need no special
    // case.
    std::vector<std::int64_t> integral(static_cast<std::size_t>((w + 1) * (h + 1)), 0);
    const auto at = [&](std::int32_t x, std::int32_t y) -> std::int64_t& {
        return integral[static_cast<std::size_t>(y * (w + 1) + x)];
    };
    // Each entry builds on the ones to its left and above, so the scan must run in this order. The
    // area above and to the left is contained in both and is subtracted once.
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            at(x + 1, y + 1) = gray.At(x, y) + at(x, y + 1) + at(x + 1, y) - at(x, y);
    const std::int32_t radius = 8;
    Raster binary = WhiteRaster(w, h);
    // Starts at 1 and stops one short of the end, which leaves the outermost rows and columns
    // white.
    for (std::int32_t y = 1; y < h - 1; ++y)
        for (std::int32_t x = 1; x < w - 1; ++x) {
            // The window is half-open, 17 x 17 = 289 pixels inside the image and clipped near the
            // border: at x = 1 it spans columns 0..9.
            const std::int32_t x0 = std::max(x - radius, 0), x1 = std::min(x + radius + 1, w);
            const std::int32_t y0 = std::max(y - radius, 0), y1 = std::min(y + radius + 1, h);
            const std::int64_t sum = at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
            const std::int64_t area = std::int64_t{x1 - x0} * (y1 - y0);
            // Compares the pixel with the mean without dividing, so nothing is rounded. A pixel
            // equal to the mean becomes white: in a flat area of 100, 100 x 289 is not below
            // 28900.
            binary.At(x, y) = gray.At(x, y) * area < sum ? kBlack : kWhite;
        }
    return binary;
}

TEST(FindMinutiae, RealPrintsGiveAPlausibleOrderedSet)
{
    std::vector<std::filesystem::path> prints;
    for (const char* set : {"fvc2002-db1b", "fvc2004-db2b"}) {
        // An empty path means the data set isn't available. Absent sets and files are passed over,
        // and the test is skipped only when none of the prints is found.
        const std::filesystem::path folder = SharedDataSet(set);
        if (folder.empty())
            continue;
        for (const char* name : {"101_1.tif", "102_3.tif", "105_2.tif", "108_8.tif"})
            if (std::filesystem::exists(folder / name))
                prints.push_back(folder / name);
    }
    if (prints.empty())
        GTEST_SKIP() << "no real prints";

    for (const auto& path : prints) {
        CGIA image;
        LoadImageFile(path.string(), image);
        ASSERT_FALSE(image.IsEmpty()) << path;
        Raster gray(image.GetWidth(), image.GetHeight());
        for (std::int32_t y = 0; y < gray.Height(); ++y)
            std::copy_n(image.GetRows()[static_cast<std::size_t>(y)], gray.Width(), gray.Row(y));
        Raster binary = BinarizeAtLocalMean(gray);
        const Raster orientation = UniformOrientation(gray.Width(), gray.Height(), 30);

        // Measured before FindMinutiae gets the binary image, so it describes the ridges as
        // binarized. Above 50 means that at least a fifth of the inner foreground pixels have a
        // mixed neighbourhood (51 / 255); below 255 means that not all of them do.
        const std::uint8_t g = BoundaryDensity(binary, orientation);
        EXPECT_GT(g, 50) << path;
        EXPECT_LT(g, 255) << path;

        AlgorithmParams params;
        MinutiaCandidates found;
        FindMinutiae(binary, orientation, &gray, kGoodQuality, params, found);
        ExpectWellFormed(found, binary);
        // Wide limits: they catch a result that is nearly empty or flooded with false minutiae,
        // not a shift of a few.
        EXPECT_GE(found.count, 10) << path;
        EXPECT_LE(found.count, 400) << path;
    }
}

} // namespace
