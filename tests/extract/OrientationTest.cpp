/*
 * Tests the extraction steps in the order data passes through them: energies around a pixel become
 * an orientation code and a coherence, codes are estimated per 16-pixel block, and blocks whose
 * surroundings turn once around become candidates that are then located in pixels. A code step is
 * 1.5 degrees, so the 120 codes cover half a turn and 119 is followed by 0. Lower coherence values
 * mean better aligned ridges, and 255 is the worst.
 */
#include "extract/AlgorithmParams.h"
#include "extract/BlockOrientation.h"
#include "extract/OrientationEnergy.h"
#include "extract/PixelOrientation.h"
#include "extract/SingularPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Sinusoidal ridges of the given period whose ridge lines run at `degrees` from +x toward
// increasing y.
Raster Ridges(std::int32_t w, std::int32_t h, double degrees, double period = 8.0)
{
    Raster r(w, h);
    const double a = degrees * std::numbers::pi / 180.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Signed distance from the ridge line through the origin, so brightness stays constant
            // along a ridge. At 90 degrees it is -x, which gives vertical ridges.
            const double across = -x * std::sin(a) + y * std::cos(a);
            r.At(x, y) = static_cast<std::uint8_t>(127.5 + 127.0 * std::cos(2 * std::numbers::pi * across / period));
        }
    return r;
}

OrientationEstimate CentreEstimate(const Raster& image)
{
    PixelOrientationField field;
    OrientationEstimate centre;
    // Run hands over energies pixel by pixel, so the wanted estimate is caught as the scan passes
    // the middle; both routes to a code have to agree there.
    field.Run(image, kPixelOrientationRadius, [&](int x, int y, const Energies& energies) {
        const OrientationEstimate e = OrientationFromEnergies(energies, kNoEnergyFloor);
        if (x == image.Width() / 2 && y == image.Height() / 2) {
            centre = e;
            EXPECT_EQ(OrientationCodeFromEnergies(energies), e.code);
        }
    });
    return centre;
}

} // namespace

TEST(Orientation, UniformWindowHasNoOrientation)
{
    const OrientationEstimate e = OrientationFromEnergies({0, 0, 0, 0}, -1);
    EXPECT_EQ(e.code, kUndefinedCode);
    EXPECT_EQ(e.coherence, 255);
    Raster flat(40, 40);
    std::ranges::fill(flat.Bytes(), std::uint8_t{90});
    EXPECT_EQ(CentreEstimate(flat).code, kUndefinedCode);
}

TEST(Orientation, StraightRidgesGiveTheirCodeAndHighCoherence)
{
    // horizontal ridges: rows alternating dark and light
    Raster rows(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            rows.At(x, y) = y % 2 ? 200 : 40;
    OrientationEstimate e = CentreEstimate(rows);
    EXPECT_EQ(e.code, 0);
    EXPECT_LT(e.coherence, 10);

    // The expected code is degrees / 1.5, so 22.5 gives 15. None lies near 0 or 119, where a plain
    // difference would fail across the wrap; the tolerance of 3 codes is 4.5 degrees.
    const struct {
        double degrees;
        int code;
    } cases[] = {{90, 60}, {45, 30}, {135, 90}, {22.5, 15}, {67.5, 45}};
    for (const auto& c : cases) {
        e = CentreEstimate(Ridges(60, 60, c.degrees));
        EXPECT_LE(std::abs(e.code - c.code), 3) << c.degrees << " degrees gave code " << int(e.code);
        EXPECT_LT(e.coherence, 60) << c.degrees;
    }
}

TEST(Orientation, TheEnergyFloorOnlyDropsTheCoherence)
{
    const Energies weak{4, 40, 60, 40};
    const OrientationEstimate open = OrientationFromEnergies(weak, -1);
    // Reaching the floor is not enough: 60 drops the coherence for these energies and 59 does not.
    const OrientationEstimate floored = OrientationFromEnergies(weak, 60);
    EXPECT_EQ(floored.code, open.code);
    EXPECT_EQ(floored.coherence, 255);
    EXPECT_NE(open.coherence, 255);
    EXPECT_NE(OrientationFromEnergies(weak, 59).coherence, 255);
}

TEST(BlockOrientation, GridOfBlocksAndTheirCodes)
{
    // 300 / 16 is 18.75, and the partial block column is dropped, leaving 18; 400 / 16 is exactly
    // 25.
    const Raster image = Ridges(300, 400, 90);
    const BlockField field = EstimateBlockOrientation(image, AlgorithmParams{});
    EXPECT_EQ(field.Columns(), 18);
    EXPECT_EQ(field.Rows(), 25);
    EXPECT_LE(std::abs(field.codes.At(9, 12) - 60), 2);
    EXPECT_LT(field.coherence.At(9, 12), 207);
}

TEST(BlockOrientation, MaskCleaningNeedsFiveCoherentNeighbours)
{
    for (const int coherent : {4, 5}) {
        BlockField field{Raster(3, 3), Raster(3, 3)};
        std::ranges::fill(field.codes.Bytes(), std::uint8_t{30});
        std::ranges::fill(field.coherence.Bytes(), std::uint8_t{250});
        // Coherence 10 passes the limit of 207 and 250 does not. The first four blocks exclude the
        // centre; the fifth, index 4 of 9, is the centre itself, so a block counts towards its own
        // five.
        for (int k = 0; k < coherent; ++k)
            field.coherence.Bytes()[static_cast<std::size_t>(k)] = 10;
        CleanBlockMask(field, 207);
        EXPECT_EQ(field.codes.At(1, 1), coherent == 4 ? kBackgroundBlock : 30) << coherent;
        // a corner block sees only four blocks: background whatever they hold
        EXPECT_EQ(field.codes.At(2, 2), kBackgroundBlock);
    }
}

TEST(SingularPoints, RingIndex)
{
    const std::int32_t forward[] = {0, 15, 30, 45, 60, 75, 90, 105};
    const std::int32_t backward[] = {105, 90, 75, 60, 45, 30, 15, 0};
    const std::int32_t equal[] = {40, 40, 40, 40, 40, 40, 40, 40};
    // Seven steps of 15 plus the closing step from 105 to 0, which folds from -105 to 15 modulo
    // 120, add up to 120: one turn.
    EXPECT_EQ(RingIndex(forward, 8), 1);
    EXPECT_EQ(RingIndex(backward, 8), -1);
    EXPECT_EQ(RingIndex(equal, 8), 0);
}

namespace {
// A block field whose codes turn once around (core) or back (delta) about a centre block.
BlockField Whirl(int bw, int bh, int cx, int cy, int turn)
{
    BlockField field{Raster(bw, bh), Raster(bw, bh)};
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const double a = std::atan2(y - cy, x - cx) * 180.0 / std::numbers::pi; // -180..180
            // C++ keeps the sign of a remainder, so 120 is added before the second %: with turn 1,
            // -90 degrees gives -30 and then 90. Both -180 and 180 land on 60, so the codes have
            // no seam.
            const int code = (static_cast<int>(std::lround(turn * a / 3.0)) % 120 + 120) % 120;
            field.codes.At(x, y) = static_cast<std::uint8_t>(code);
        }
    return field;
}
} // namespace

TEST(SingularPoints, CandidatesOfACoreAndADelta)
{
    SingularCandidates core = FindSingularCandidates(Whirl(9, 9, 4, 4, 1));
    ASSERT_GE(core.count, 1);
    EXPECT_EQ(core.index[0], 1);
    SingularCandidates delta = FindSingularCandidates(Whirl(9, 9, 4, 4, -1));
    ASSERT_GE(delta.count, 1);
    EXPECT_EQ(delta.index[0], -1);
    // Below 5 x 5 blocks (an 80 x 80 image) no block has two full rings.
    EXPECT_EQ(FindSingularCandidates(Whirl(4, 4, 2, 2, 1)).count, 0);
    // A background block in a ring skips the centre.
    BlockField holed = Whirl(5, 5, 2, 2, 1);
    // In a 5 by 5 field just the middle block has two full rings, and (0, 1) lies on its outer
    // one.
    holed.codes.At(0, 1) = kBackgroundBlock;
    EXPECT_EQ(FindSingularCandidates(holed).count, 0);
}

TEST(SingularPoints, AdjacentCandidatesOfDifferentKindsGiveNothing)
{
    SingularCandidates candidates;
    candidates.count = 2;
    candidates.column = {3, 4};
    candidates.row = {3, 3};
    candidates.index = {1, -1};
    Raster orientation(128, 128);
    SingularSet points;
    LocateSingularPoints(candidates, orientation, points);
    EXPECT_EQ(points.count, 0);

    // Same kind this time: the neighbours merge into one point instead of cancelling.
    candidates.index = {1, 1};
    LocateSingularPoints(candidates, orientation, points);
    EXPECT_EQ(points.count, 1);
    EXPECT_EQ(points.type[0], 1);
}

TEST(SingularPoints, PeakAndDirectionOfADrawnCore)
{
    // Pixel codes turning once around (64, 64): the disorder peaks at the centre.
    Raster orientation(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double a = std::atan2(y - 64, x - 64) * 180.0 / std::numbers::pi;
            orientation.At(x, y) = static_cast<std::uint8_t>((static_cast<int>(std::lround(a / 3.0)) % 120 + 120) % 120);
        }
    SingularCandidates candidates;
    candidates.count = 1;
    // Block 4 begins at pixel 64, so the true centre is at the block's corner and the peak has to
    // be found away from the block's middle.
    candidates.column[0] = 4;
    candidates.row[0] = 4;
    candidates.index[0] = 1;
    SingularSet points;
    LocateSingularPoints(candidates, orientation, points);
    ASSERT_EQ(points.count, 1);
    EXPECT_LE(std::abs(points.x[0] - 64), 2);
    EXPECT_LE(std::abs(points.y[0] - 64), 2);
    EXPECT_GE(points.angle[0], 0);
    EXPECT_LT(points.angle[0], 360);
    EXPECT_GT(OrientationDisorder(orientation, 64, 64), OrientationDisorder(orientation, 20, 20));
}

TEST(SingularPoints, AtMostOneHundredCandidatesInScanOrder)
{
    // Whirls about centres every five blocks: far more than 100 blocks turn once around.
    const int side = 70;
    BlockField field{Raster(side, side), Raster(side, side)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Integer division picks the middle of the 5 by 5 cell: x = 13 gives 10 + 2 = 12. The
            // field holds 14 by 14 such cells, 196 centres.
            const int cx = x / 5 * 5 + 2, cy = y / 5 * 5 + 2;
            const double a = std::atan2(y - cy, x - cx) * 180.0 / std::numbers::pi;
            field.codes.At(x, y) = static_cast<std::uint8_t>((static_cast<int>(std::lround(a / 3.0)) % 120 + 120) % 120);
        }
    const SingularCandidates candidates = FindSingularCandidates(field);
    ASSERT_EQ(candidates.count, kMaxSingularPoints);
    // Strictly rising row, then column, also rules out a block listed twice.
    for (int k = 1; k < candidates.count; ++k)
        EXPECT_TRUE(candidates.row[k - 1] < candidates.row[k] ||
                    (candidates.row[k - 1] == candidates.row[k] && candidates.column[k - 1] < candidates.column[k]));
}
