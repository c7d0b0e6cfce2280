#include "extract/skeleton/BifurcationRepair.h"
#include "SkeletonFixtures.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

constexpr std::int32_t kWidth = 80;
constexpr std::int32_t kHeight = 70;

using Pixels = std::initializer_list<std::pair<std::int32_t, std::int32_t>>;

void Set(Raster& r, Pixels pixels, std::uint8_t value)
{
    for (const auto& [x, y] : pixels)
        r.At(x, y) = value;
}

// A ridge along `row` whose columns 31..37 have a second path above them, three rows up: the
// junctions are (30,row) and (38,row).
Raster LoopedRidge(std::int32_t row)
{
    Raster r = WhiteRaster(kWidth, kHeight);
    DrawRun(r, 5, row, 1, 0, 71);
    DrawRun(r, 30, row - 1, 0, -1, 2);
    DrawRun(r, 31, row - 3, 1, 0, 7);
    DrawRun(r, 38, row - 2, 0, 1, 2);
    return r;
}

TEST(BifurcationRepair, AnEarlierBranchsSecondPixelCountsFromTheJunctionAsPixelOne)
{
    // A junction with a one-pixel spur above it and two diagonal arms below. Branch 0 steps onto
    // the spur (pixel 2, J being pixel 1) and stops there; branch 1 meets that pixel again and
    // ends with status 2; branch 2 follows the right arm. Counting J as pixel 0 would not count
    // the spur: branches 1 and 2 would both end on it as endings too.
    Raster skeleton = WhiteRaster(kWidth, kHeight);
    skeleton.At(30, 39) = kBlack;
    skeleton.At(30, 40) = kBlack;
    DrawRun(skeleton, 31, 41, 1, 1, 20);
    DrawRun(skeleton, 29, 41, -1, 1, 20);
    Junction j;
    TraceJunction(skeleton, {30, 40}, j);

    const SkeletonPoint spur{30, 39};
    EXPECT_EQ(j.branches[0].Length(), 2);
    EXPECT_EQ(j.branches[0].pixels.Last(), spur);
    EXPECT_EQ(j.branches[0].status, kBranchEnding);
    EXPECT_EQ(j.branches[1].Length(), 2);
    EXPECT_EQ(j.branches[1].pixels.Last(), spur);
    EXPECT_EQ(j.branches[1].status, kBranchJunction);
    EXPECT_EQ(j.branches[2].Length(), 21);
    EXPECT_EQ(j.branches[2].pixels.Last(), (SkeletonPoint{50, 60}));
    EXPECT_EQ(j.branches[2].status, kBranchEnding);
}

TEST(BifurcationRepair, OpensALoopOnItsLongerSide)
{
    // From the junction (30,40) the upper path (13 pixels) and the lower one (9) both end at
    // (38,40); the upper one goes.
    Raster skeleton = LoopedRidge(40);
    Raster expected = WhiteRaster(kWidth, kHeight);
    DrawRun(expected, 5, 40, 1, 0, 71);

    RepairBifurcations(skeleton, UniformOrientation(kWidth, kHeight));
    EXPECT_EQ(Render(skeleton), Render(expected));
}

TEST(BifurcationRepair, LeavesJunctionsNearTheBorderOrInTheBackground)
{
    struct Case {
        std::int32_t row;
        bool background;
        bool repaired;
    };
    // Both junctions of the loop lie on `row`; the upper path reaches 3 rows higher.
    for (const Case& c : {Case{20, false, false}, Case{21, false, true}, Case{40, true, false}}) {
        Raster skeleton = LoopedRidge(c.row);
        const Raster drawn = skeleton;
        Raster expected = WhiteRaster(kWidth, kHeight);
        DrawRun(expected, 5, c.row, 1, 0, 71);

        RepairBifurcations(skeleton, UniformOrientation(kWidth, kHeight, c.background ? kBackgroundBit : 0));
        EXPECT_EQ(Render(skeleton), Render(c.repaired ? expected : drawn)) << "row " << c.row;
    }
}

TEST(BifurcationRepair, RemovesAnObliqueBridgeBetweenTwoRidges)
{
    // Two ridges 10 rows apart joined by a digital line from (35,30) to (41,40). The junctions
    // are (36,30) and (40,40); the bridge between them has 11 pixels, and both junctions are of
    // the oblique class (arm angles 0, 180 and 112 or 292).
    Raster skeleton = WhiteRaster(kWidth, kHeight);
    DrawRun(skeleton, 5, 30, 1, 0, 71);
    DrawRun(skeleton, 5, 40, 1, 0, 71);
    Raster expected = skeleton;
    Set(skeleton, {{36, 31}, {36, 32}, {37, 33}, {37, 34}, {38, 35}, {39, 36}, {39, 37}, {40, 38}, {40, 39}},
        kBlack);

    RepairBifurcations(skeleton, UniformOrientation(kWidth, kHeight));
    EXPECT_EQ(Render(skeleton), Render(expected));
}

TEST(BifurcationRepair, TurnsASmallTriangleIntoAStar)
{
    // Three ridges meet in a triangle with corners J (40,30), H (43,34) and X (37,34): the sides
    // from J run diagonally and step down onto the base (38..42,34). The sides and the base go;
    // lines from the centroid (40,32) lead to the three corners.
    Raster skeleton = WhiteRaster(kWidth, kHeight);
    DrawRun(skeleton, 40, 5, 0, 1, 26);
    DrawRun(skeleton, 40, 30, 1, 1, 5);
    DrawRun(skeleton, 40, 30, -1, 1, 5);
    DrawRun(skeleton, 37, 34, 1, 0, 7);
    DrawRun(skeleton, 44, 35, 1, 1, 25);
    DrawRun(skeleton, 36, 35, -1, 1, 25);
    Raster expected = skeleton;
    Set(expected, {{41, 31}, {42, 32}, {43, 33}, {39, 31}, {38, 32}, {37, 33}}, kWhite);
    DrawRun(expected, 38, 34, 1, 0, 5, kWhite);
    Set(expected, {{40, 31}, {40, 32}, {41, 33}, {42, 33}, {39, 33}, {38, 33}}, kBlack);

    RepairBifurcations(skeleton, UniformOrientation(kWidth, kHeight));
    EXPECT_EQ(Render(skeleton), Render(expected));
}

// Two junctions (40,30) and (40,34) joined by a vertical link of 5 pixels, each with two arms
// leaving away from the link; an arm steps 1 column per `rowsPerColumn` rows.
Raster LinkedForks(std::int32_t rowsPerColumn)
{
    Raster r = WhiteRaster(kWidth, kHeight);
    DrawRun(r, 40, 30, 0, 1, 5);
    for (std::int32_t i = 1; i <= 25; ++i) {
        const std::int32_t dx = (i + rowsPerColumn - 1) / rowsPerColumn;
        for (const std::int32_t side : {-1, 1}) {
            r.At(40 + side * dx, 30 - i) = kBlack;
            r.At(40 + side * dx, 34 + i) = kBlack;
        }
    }
    return r;
}

TEST(BifurcationRepair, CutsAShortLinkBetweenForksWhoseArmsRunAlike)
{
    // Arms two rows per column: about 54 degrees apart on either side, so the link's inner
    // pixels go. Diagonal arms are 90 degrees apart and the link stays.
    Raster skeleton = LinkedForks(2);
    Raster expected = skeleton;
    DrawRun(expected, 40, 31, 0, 1, 3, kWhite);
    RepairBifurcations(skeleton, UniformOrientation(kWidth, kHeight));
    EXPECT_EQ(Render(skeleton), Render(expected));

    Raster wide = LinkedForks(1);
    const Raster drawn = wide;
    RepairBifurcations(wide, UniformOrientation(kWidth, kHeight));
    EXPECT_EQ(Render(wide), Render(drawn));
}

TEST(BifurcationRepair, ClassifiesJunctionsByTheirArmAngles)
{
    struct Case {
        std::int32_t a0, a1, a2, kind;
    };
    for (const Case& c : {Case{0, 180, 90, kJunctionStraight}, Case{0, 166, 90, kJunctionStraight},
                          Case{0, 165, 90, kJunctionOpen}, Case{0, 180, 76, kJunctionStraight},
                          Case{0, 180, 75, kJunctionOpen}, Case{0, 180, 121, kJunctionOpen},
                          Case{0, 180, 135, kJunctionUnclassified}, Case{0, 141, 70, kJunctionOpen},
                          Case{0, 140, 70, kJunctionUnclassified}, Case{0, 120, 240, kJunctionUnclassified}})
        EXPECT_EQ(ClassifyJunction(c.a0, c.a1, c.a2), c.kind) << c.a0 << " " << c.a1 << " " << c.a2;
}

} // namespace
