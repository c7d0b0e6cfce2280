/*
 * Checks window sums against a brute-force count, then two filters that take a WindowSums to work
 * with. Both filters overwrite a raster they are given: Mean3x3 its input, NormalizeContrast the
 * mean raster, which becomes the stretched image.
 */
#include "extract/Normalization.h"
#include "extract/WindowSums.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Raster RandomRaster(std::int32_t w, std::int32_t h, unsigned seed)
{
    Raster r(w, h);
    std::mt19937 random(seed);
    for (auto& p : r.Bytes())
        p = static_cast<std::uint8_t>(random() % 256);
    return r;
}

} // namespace

TEST(WindowSums, MatchTheClippedWindowEverywhere)
{
    // One object serves every size and radius, so values left from a larger raster would show up
    // as wrong sums.
    WindowSums sums;
    for (auto [w, h] : {std::pair{1, 1}, {7, 3}, {40, 33}, {5, 60}}) {
        const Raster r = RandomRaster(w, h, static_cast<unsigned>(w * h));
        // Radius 0 is the pixel alone, while 40 covers the whole 40 by 33 raster from any of its
        // pixels.
        for (int radius : {0, 1, 3, 16, 40}) {
            sums.Run(r, radius, [&](int x, int y, int sum, int count) {
                int expected = 0, n = 0;
                for (int j = std::max(y - radius, 0); j <= std::min(y + radius, h - 1); ++j)
                    for (int i = std::max(x - radius, 0); i <= std::min(x + radius, w - 1); ++i)
                        expected += r.At(i, j), ++n;
                ASSERT_EQ(sum, expected) << w << "x" << h << " r" << radius << " at " << x << "," << y;
                ASSERT_EQ(count, n);
            });
        }
    }
}

TEST(Normalization, LocalMeanInPlaceUsesTheValuesBeforeTheFilter)
{
    Raster r(3, 1);
    r.At(0, 0) = 0, r.At(1, 0) = 90, r.At(2, 0) = 255;
    Raster scratch(3, 1);
    WindowSums sums;
    // Using the new 45 in the second window would give (45 + 90 + 255) / 3 = 130 instead of 115.
    Mean3x3(r, scratch, sums);
    EXPECT_EQ(r.At(0, 0), 45);  // (0 + 90) / 2
    EXPECT_EQ(r.At(1, 0), 115); // 345 / 3
    EXPECT_EQ(r.At(2, 0), 172); // 345 / 2
}

TEST(Normalization, ContrastIsStretchedAroundTheLocalMean)
{
    // Alternating 100 and 140: mean 120, mean deviation 20, so 100 -> 0 and 140 -> 255.
    Raster image(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            image.At(x, y) = (x + y) % 2 ? 140 : 100;
    Raster m(40, 40);
    std::ranges::fill(m.Bytes(), std::uint8_t{120});
    Raster scratch(40, 40);
    WindowSums sums;
    NormalizeContrast(image, m, scratch, sums);
    EXPECT_EQ(m.At(10, 10), 0);
    EXPECT_EQ(m.At(11, 10), 255);

    // A flat image has no deviation: lo = hi and the pixel stays.
    std::ranges::fill(image.Bytes(), std::uint8_t{77});
    // The call above left its result in m, so the mean has to be set again before the next one.
    std::ranges::fill(m.Bytes(), std::uint8_t{77});
    NormalizeContrast(image, m, scratch, sums);
    EXPECT_EQ(m.At(5, 5), 77);

    // In between: p = 100 and 150 with M = 110: D = (10 + 40) / 2 = 25, lo 85, hi 135.
    Raster pair(2, 1), pairMean(2, 1), pairScratch(2, 1);
    pair.At(0, 0) = 100, pair.At(1, 0) = 150;
    pairMean.At(0, 0) = 110, pairMean.At(1, 0) = 110;
    NormalizeContrast(pair, pairMean, pairScratch, sums);
    // 15 is 100 - lo and 50 is hi - lo; 76.5 is cut to 76. The other pixel, 150, lies above hi and
    // is held at 255.
    EXPECT_EQ(pairMean.At(0, 0), 15 * 255 / 50);
    EXPECT_EQ(pairMean.At(1, 0), 255);
}
