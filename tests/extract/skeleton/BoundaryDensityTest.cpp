#include "extract/skeleton/BoundaryDensity.h"
#include "SkeletonFixtures.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

TEST(BoundaryDensity, ShareOfForegroundPixelsOnARidgeEdge)
{
    // Inner pixels: rows 1..3, columns 1..5 (15). The ridge in column 3 puts black and white in
    // the neighbourhoods of columns 2..4 (9 pixels): 9 x 255 / 15 = 153.
    const Raster binary = Picture({"...#...", "...#...", "...#...", "...#...", "...#..."});
    Raster orientation = UniformOrientation(7, 5);
    EXPECT_EQ(BoundaryDensity(binary, orientation), 153);

    // Column 1 in the background: 9 of 12, 191.25.
    for (std::int32_t y = 0; y < 5; ++y)
        orientation.At(1, y) |= kBackgroundBit;
    EXPECT_EQ(BoundaryDensity(binary, orientation), 191);

    // The border pixels only count as neighbours: a ridge in column 0 reaches column 1 alone.
    const Raster edge = Picture({"#......", "#......", "#......", "#......", "#......"});
    EXPECT_EQ(BoundaryDensity(edge, UniformOrientation(7, 5)), 51); // 3 of 15
}

TEST(BoundaryDensity, WithoutBoundaryOrForegroundIsZero)
{
    const Raster black = Picture({"#####", "#####", "#####", "#####"});
    EXPECT_EQ(BoundaryDensity(black, UniformOrientation(5, 4)), 0);
    const Raster white = WhiteRaster(5, 4);
    EXPECT_EQ(BoundaryDensity(white, UniformOrientation(5, 4)), 0);
    // No foreground pixel at all (T = 0).
    const Raster ridge = Picture({"..#..", "..#..", "..#..", "..#.."});
    EXPECT_EQ(BoundaryDensity(ridge, UniformOrientation(5, 4, kBackgroundBit)), 0);
    // Too small to have inner pixels, or a map of another size.
    EXPECT_EQ(BoundaryDensity(Picture({"#.", ".#"}), UniformOrientation(2, 2)), 0);
    EXPECT_EQ(BoundaryDensity(Raster(), Raster()), 0);
    EXPECT_EQ(BoundaryDensity(ridge, UniformOrientation(4, 4)), 0);
}

TEST(BoundaryDensity, MixedMeansANeighbourhoodSumFrom9To2286)
{
    // Not only 0 and 255: a single 9 among zeros counts, and so does a single 246 among 255s
    // (sum 2286); 8 and 247 do not.
    for (const auto& [fill, spot, mixed] : {std::tuple{0, 9, true}, std::tuple{0, 8, false},
                                            std::tuple{255, 246, true}, std::tuple{255, 247, false}}) {
        Raster r(3, 3);
        for (auto& b : r.Bytes())
            b = static_cast<std::uint8_t>(fill);
        r.At(0, 0) = static_cast<std::uint8_t>(spot);
        EXPECT_EQ(BoundaryDensity(r, UniformOrientation(3, 3)), mixed ? 255 : 0) << fill << " " << spot;
    }
}

} // namespace
