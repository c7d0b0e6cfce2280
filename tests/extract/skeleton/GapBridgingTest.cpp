#include "extract/skeleton/GapBridging.h"
#include "SkeletonFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kWidth = 80;
constexpr std::int32_t kHeight = 40;
constexpr std::int32_t kRow = 20;
constexpr std::int32_t kEndA = 29; // right end of the left ridge

struct GapCase {
    const char* name;
    std::int32_t gap;        // column of the right ridge's left end minus kEndA
    std::int32_t rowOffset;  // of the right ridge
    std::int32_t leftLength; // pixels of the left ridge
    bool obstacle;           // a ridge pixel in the middle of the gap
    bool background;         // the whole image is background
    bool joined;
};

class GapBridging : public testing::TestWithParam<GapCase> {};

TEST_P(GapBridging, JoinsOnlyFacingEndingsWithinReach)
{
    const GapCase c = GetParam();
    Raster skeleton = WhiteRaster(kWidth, kHeight);
    DrawRun(skeleton, kEndA - c.leftLength + 1, kRow, 1, 0, c.leftLength);
    DrawRun(skeleton, kEndA + c.gap, kRow + c.rowOffset, 1, 0, 25);
    if (c.obstacle)
        skeleton.At(kEndA + c.gap / 2, kRow) = kBlack;
    Raster orientation = UniformOrientation(kWidth, kHeight, c.background ? kBackgroundBit : 0);
    Raster expected = skeleton;
    if (c.joined && c.rowOffset == 0)
        DrawRun(expected, kEndA + 1, kRow, 1, 0, c.gap - 1);

    BridgeGaps(skeleton, orientation);
    EXPECT_EQ(Render(skeleton), Render(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GapBridging,
    testing::Values(GapCase{"Facing8Apart", 8, 0, 25, false, false, true},
                    GapCase{"Facing15ApartAtTheEdgeOfTheWindow", 15, 0, 25, false, false, true},
                    GapCase{"Facing16ApartOutsideTheWindow", 16, 0, 25, false, false, false},
                    GapCase{"GapHoldsARidgePixel", 8, 0, 25, true, false, false},
                    GapCase{"SidewaysBy5RowsMoreThan16DegreesOff", 8, 5, 25, false, false, false},
                    GapCase{"RidgeOf4PixelsTooShortForADirection", 8, 0, 4, false, false, false},
                    GapCase{"Background", 8, 0, 25, false, true, false}),
    [](const testing::TestParamInfo<GapCase>& p) { return std::string(p.param.name); });

TEST(GapBridging, FollowsTheDigitalLineToAnEndingSlightlyOff)
{
    // The right ridge lies 2 rows lower: 14 degrees off, within the 16 allowed. The line from
    // (29,20) toward (37,22) moves down where the offset (25 per column) reaches 50.
    Raster skeleton = WhiteRaster(kWidth, kHeight);
    DrawRun(skeleton, 5, kRow, 1, 0, 25);
    DrawRun(skeleton, 37, kRow + 2, 1, 0, 25);
    Raster expected = skeleton;
    for (const auto& [x, y] : {std::pair{30, 20}, {31, 21}, {32, 21}, {33, 21}, {34, 21}, {35, 22}, {36, 22}})
        expected.At(x, y) = kBlack;

    BridgeGaps(skeleton, UniformOrientation(kWidth, kHeight));
    EXPECT_EQ(Render(skeleton), Render(expected));
}

} // namespace
