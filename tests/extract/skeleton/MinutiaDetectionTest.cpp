#include "extract/skeleton/MinutiaDetection.h"
#include "SkeletonFixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kWidth = 80;
constexpr std::int32_t kHeight = 70;

struct Found {
    std::int32_t x, y, angle, kind;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f)
{
    return os << "(" << f.x << "," << f.y << " angle " << f.angle << " kind " << f.kind << ")";
}

// Detects on a copy check that the skeleton comes back unchanged.
std::vector<Found> Detect(const Raster& skeleton, const Raster& orientation)
{
    Raster work = skeleton;
    MinutiaCandidates candidates;
    DetectMinutiae(work, orientation, candidates);
    EXPECT_EQ(Render(work), Render(skeleton)) << "traces must be undone";
    std::vector<Found> found;
    for (std::int32_t i = 0; i < candidates.count; ++i) {
        found.push_back({candidates.x[i], candidates.y[i], candidates.angle[i], candidates.kind[i]});
        EXPECT_EQ(candidates.deviation[i], 0); // one orientation everywhere
    }
    return found;
}

struct LineCase {
    const char* name;
    std::int32_t x0, y0, dx, dy, length;
    std::vector<Found> expected;
};

class StraightLine : public testing::TestWithParam<LineCase> {};

TEST_P(StraightLine, EndsPointAwayFromEachOtherOrAreUnclear)
{
    const LineCase& c = GetParam();
    Raster skeleton = WhiteRaster(kWidth, kHeight);
    DrawRun(skeleton, c.x0, c.y0, c.dx, c.dy, c.length);
    EXPECT_EQ(Detect(skeleton, UniformOrientation(kWidth, kHeight)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StraightLine,
    testing::Values(
        LineCase{"Horizontal40", 10, 20, 1, 0, 40, {{10, 20, 180, kRidgeEnding}, {49, 20, 0, kRidgeEnding}}},
        LineCase{"Vertical40", 20, 10, 0, 1, 40, {{20, 10, 90, kRidgeEnding}, {20, 49, 270, kRidgeEnding}}},
        LineCase{"Diagonal40", 10, 10, 1, 1, 40, {{10, 10, 135, kRidgeEnding}, {49, 49, 315, kRidgeEnding}}},
        LineCase{"Rising40", 10, 50, 1, -1, 40, {{49, 11, 45, kRidgeEnding}, {10, 50, 225, kRidgeEnding}}},
        // 20 steps are needed from either end; a line of 21 pixels just has them, 20 not.
        LineCase{"Horizontal21", 10, 20, 1, 0, 21, {{10, 20, 180, kRidgeEnding}, {30, 20, 0, kRidgeEnding}}},
        LineCase{"Horizontal20",
                 10,
                 20,
                 1,
                 0,
                 20,
                 {{10, 20, kAngleUnclear, kRidgeEnding}, {29, 20, kAngleUnclear, kRidgeEnding}}},
        LineCase{"Horizontal15",
                 10,
                 20,
                 1,
                 0,
                 15,
                 {{10, 20, kAngleUnclear, kRidgeEnding}, {24, 20, kAngleUnclear, kRidgeEnding}}},
        // Row 2 is the first row looked at, rows 0 and 1 are not.
        LineCase{"FromRowTwo", 30, 2, 0, 1, 40, {{30, 2, 90, kRidgeEnding}, {30, 41, 270, kRidgeEnding}}},
        LineCase{"InRowOne", 10, 1, 1, 0, 40, {}}),
    [](const testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

TEST(MinutiaDetection, EndingTraceStopsAtTheImageBorder)
{
    // The ridge runs up to row 0 after 15 steps and on along it: the trace may not go on along
    // the border, so the ending has no angle; the skeleton is left as it was.
    Raster skeleton = WhiteRaster(40, 30);
    DrawRun(skeleton, 30, 0, 0, 1, 16);
    DrawRun(skeleton, 5, 0, 1, 0, 25);
    EXPECT_EQ(Detect(skeleton, UniformOrientation(40, 30)),
              (std::vector<Found>{{30, 15, kAngleUnclear, kRidgeEnding}}));
}

TEST(MinutiaDetection, BifurcationPointsFromItsClosestArmsTowardTheJunction)
{
    // A Y: arms up-left and up-right (toward the junction 315 and 225, 90 apart), the stem down
    // (90): the bisector of the arms, 270, points down through the junction.
    Raster skeleton = WhiteRaster(kWidth, kHeight);
    DrawRun(skeleton, 40, 30, 0, 1, 26);
    DrawRun(skeleton, 39, 29, -1, -1, 25);
    DrawRun(skeleton, 41, 29, 1, -1, 25);
    EXPECT_EQ(Detect(skeleton, UniformOrientation(kWidth, kHeight)),
              (std::vector<Found>{{15, 5, 135, kRidgeEnding},
                                  {65, 5, 45, kRidgeEnding},
                                  {40, 30, 270, kBifurcation},
                                  {40, 55, 270, kRidgeEnding}}));
}

TEST(MinutiaDetection, BifurcationOpeningToTheRightCanPointAt360)
{
    // Two arms leave the junction (40,30) to the left, 3 rows apart after 20 steps (toward the
    // junction 351 and 9), the stem to the right: the bisector lands on 360 and stays there.
    Raster skeleton = WhiteRaster(kWidth, kHeight);
    DrawRun(skeleton, 40, 30, 1, 0, 26);
    for (const std::int32_t side : {-1, 1}) {
        skeleton.At(39, 30 + side) = kBlack;
        DrawRun(skeleton, 33, 30 + side, 1, 0, 6);
        skeleton.At(32, 30 + 2 * side) = kBlack;
        DrawRun(skeleton, 26, 30 + 2 * side, 1, 0, 6);
        skeleton.At(25, 30 + 3 * side) = kBlack;
        DrawRun(skeleton, 15, 30 + 3 * side, 1, 0, 10);
    }
    const std::vector<Found> found = Detect(skeleton, UniformOrientation(kWidth, kHeight));
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[1], (Found{40, 30, 360, kBifurcation}));
}

TEST(MinutiaDetection, BifurcationWithAShortBranchHasNoAngle)
{
    // A spur of 5 pixels below a straight ridge.
    Raster skeleton = WhiteRaster(kWidth, kHeight);
    DrawRun(skeleton, 15, 30, 1, 0, 51);
    DrawRun(skeleton, 40, 31, 0, 1, 5);
    const std::vector<Found> found = Detect(skeleton, UniformOrientation(kWidth, kHeight));
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[1], (Found{40, 30, kAngleShortBranch, kBifurcation}));
    EXPECT_EQ(found[3], (Found{40, 35, kAngleUnclear, kRidgeEnding}));
}

TEST(MinutiaDetection, BisectorTakesTheSmallerGap)
{
    struct Case {
        std::int32_t p, q, bisector;
    };
    for (const Case& c : {Case{225, 315, 270}, Case{0, 180, 90}, Case{9, 351, 360}, Case{351, 9, 360},
                          Case{4, 358, 1}, Case{10, 340, 355}, Case{91, 270, 180}})
        EXPECT_EQ(Bisector(c.p, c.q), c.bisector) << c.p << " " << c.q;
}

TEST(MinutiaDetection, DeviationIsTheMeanCodeDifferenceAroundTheMinutia)
{
    // Code 10 everywhere; in the 21 x 21 window around (15,15): 3 undefined pixels, 100 pixels
    // of code 70 (60 steps away), 20 of code 115 (15 steps away across 0/120), one of code 40
    // with the background bit (30 steps). Outside the window: code 70 at (26,15).
    Raster orientation = UniformOrientation(40, 40, 10);
    for (std::int32_t i = 0; i < 3; ++i)
        orientation.At(5 + i, 5) = kOrientationUndefined;
    for (std::int32_t i = 0; i < 100; ++i)
        orientation.At(5 + i % 20, 10 + i / 20) = 70;
    for (std::int32_t i = 0; i < 20; ++i)
        orientation.At(5 + i, 25) = 115;
    orientation.At(25, 20) = 40 | kBackgroundBit;
    orientation.At(26, 15) = 70;
    // 438 defined pixels; S = 6000 + 300 + 30 = 6330; 6330 x 255 / (438 x 60) = 61.4
    EXPECT_EQ(OrientationDeviation(orientation, 15, 15), 61);

    // Own code undefined: 0 whatever is around.
    orientation.At(15, 15) = kOrientationUndefined;
    EXPECT_EQ(OrientationDeviation(orientation, 15, 15), 0);

    // Clipped at the corner: rows and columns 0..10, 121 pixels of which 3 undefined; code 70
    // only in columns 5..10 of row 10. S = 6 x 60 = 360 over 118: 360 x 255 / (118 x 60) = 12.96
    EXPECT_EQ(OrientationDeviation(orientation, 0, 0), 12);
}

} // namespace
