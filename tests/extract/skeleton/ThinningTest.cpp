#include "extract/skeleton/Thinning.h"
#include "SkeletonFixtures.h"
#include "extract/skeleton/SkeletonTrace.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::string>;

TEST(Thinning, SquareShrinksToTheCornerTheDeletionPatternsLeave)
{
    // Pass 1: the pixels with patterns 28, 124, 112 (top row), 31 (left), 7 and 193 (bottom
    // corners) go; 255 (centre), 241 (right middle) and 199 (bottom middle) stay. Pass 2: the
    // three left have patterns 20, 96 and 3 and stay.
    Raster r = Picture({".....", ".###.", ".###.", ".###.", "....."});
    EXPECT_EQ(ThinRidges(r, 12), 2);
    EXPECT_EQ(Render(r), (Rows{".....", ".....", "..##.", "..#..", "....."}));
}

TEST(Thinning, OnlyRowsThatLostPixelsAreLookedAtAgain)
{
    // Pass 1 deletes only (4,3) (pattern 193). That turns (4,2) into pattern 97, deletable, but
    // row 2 lost nothing in pass 1 and is not looked at again; row 3 alone is, and keeps (3,3).
    Raster r = Picture({"......", "....#.", "..###.", "...##.", "..#...", "......"});
    EXPECT_EQ(ThinRidges(r, 12), 2);
    EXPECT_EQ(Render(r), (Rows{"......", "....#.", "..###.", "...#..", "..#...", "......"}));
}

TEST(Thinning, PassesAreJudgedOnTheImageAsThePassBegan)
{
    // A bar two pixels high loses its top row (patterns 28, 124, 112) and the two ends of its
    // bottom row, which still see the top row above them (patterns 7 and 193). Judged on the
    // partly thinned image, the ends would see only their row neighbour and stay.
    Raster r = Picture({"..........", ".########.", ".########.", ".........."});
    ThinRidges(r, 1);
    EXPECT_EQ(Render(r), (Rows{"..........", "..........", "..######..", ".........."}));
}

struct BarCase {
    bool horizontal;
    std::int32_t thickness;
};

class ThickBar : public testing::TestWithParam<BarCase> {};

TEST_P(ThickBar, BecomesALineOnePixelWide)
{
    const BarCase c = GetParam();
    const std::int32_t length = 40;
    Raster bar = WhiteRaster(c.horizontal ? length + 10 : c.thickness + 10,
                             c.horizontal ? c.thickness + 10 : length + 10);
    for (std::int32_t i = 0; i < c.thickness; ++i) {
        if (c.horizontal)
            DrawRun(bar, 5, 5 + i, 1, 0, length);
        else
            DrawRun(bar, 5 + i, 5, 0, 1, length);
    }
    ThinRidges(bar, 12);

    // Away from the bar's ends (which wear away diagonally) every cross-section holds exactly one
    // pixel, and the line is continuous there: every such pixel has two ways out.
    for (std::int32_t along = 5 + c.thickness + 2; along < 5 + length - c.thickness - 2; ++along) {
        std::int32_t black = 0;
        for (std::int32_t across = 0; across < c.thickness + 10; ++across) {
            const std::int32_t x = c.horizontal ? along : across;
            const std::int32_t y = c.horizontal ? across : along;
            if (bar.At(x, y) == kBlack) {
                ++black;
                EXPECT_EQ(CrossingNumber(bar, x, y), 2) << "at " << x << "," << y;
            }
        }
        EXPECT_EQ(black, 1) << "cross-section " << along;
    }
}

INSTANTIATE_TEST_SUITE_P(Bars, ThickBar,
                         testing::Values(BarCase{true, 2}, BarCase{true, 3}, BarCase{true, 5},
                                         BarCase{true, 8}, BarCase{false, 2}, BarCase{false, 3},
                                         BarCase{false, 5}, BarCase{false, 8}));

TEST(Thinning, StopsAtThePassLimit)
{
    // A bar 8 pixels high loses one layer from its top per pass (and the top corners).
    Raster bar = WhiteRaster(40, 14);
    for (std::int32_t i = 0; i < 8; ++i)
        DrawRun(bar, 5, 3 + i, 1, 0, 30);
    EXPECT_EQ(ThinRidges(bar, 3), 3);
    std::int32_t column = 0;
    for (std::int32_t y = 0; y < 14; ++y)
        column += bar.At(20, y) == kBlack ? 1 : 0;
    EXPECT_EQ(column, 5);
    EXPECT_EQ(ThinRidges(bar, 0), 0);
}

} // namespace
