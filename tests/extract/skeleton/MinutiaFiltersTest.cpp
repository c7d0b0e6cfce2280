#include "extract/skeleton/MinutiaFilters.h"
#include "SkeletonFixtures.h"
#include "extract/skeleton/TextureFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

TEST(MinutiaFilters, CrowdingCountsNeighboursCloserThan15WhateverTheirAngle)
{
    struct Case {
        const char* name;
        std::int32_t neighbours; // within 13 of the first candidate
        std::int32_t neighbourAngle;
        std::pair<std::int32_t, std::int32_t> extra; // offset of one more candidate, (0,0) for none
        bool crowded;
    };
    // Offsets whose OddDistance from the centre is below 15; they are far enough apart that
    // the centre's fate is the only one looked at.
    const std::pair<std::int32_t, std::int32_t> near[] = {{13, 0},  {-13, 0}, {0, 13},
                                                          {0, -13}, {9, 9},   {-9, -9}};
    for (const Case& c : {Case{"five", 5, 10, {0, 0}, false}, Case{"six", 6, 10, {0, 0}, true},
                          Case{"five and one at 14", 5, 10, {14, 0}, false},
                          Case{"five and one at (10,10)", 5, 10, {10, 10}, false},
                          Case{"six already rejected", 6, kAngleFacingPair, {0, 0}, true}}) {
        MinutiaCandidates m;
        m.Add(50, 50, 90, kRidgeEnding, 0);
        for (std::int32_t i = 0; i < c.neighbours; ++i)
            m.Add(50 + near[i].first, 50 + near[i].second, c.neighbourAngle, kRidgeEnding, 0);
        if (c.extra != std::pair{0, 0})
            m.Add(50 + c.extra.first, 50 + c.extra.second, 10, kRidgeEnding, 0);
        FilterCrowding(m);
        EXPECT_EQ(m.angle[0], c.crowded ? kAngleCrowded : 90) << c.name;
    }
}

TEST(MinutiaFilters, FacingPairsAreCloseMinutiaePointingAtEachOther)
{
    struct Case {
        const char* name;
        std::int32_t kindA, kindB, dx, dy, angleA, angleB;
        bool removed;
    };
    const std::int32_t E = kRidgeEnding;
    const std::int32_t B = kBifurcation;
    for (const Case& c : {Case{"bifurcations 4 apart, opposite", B, B, 4, 0, 0, 180, true},
                          Case{"endings 4 apart, opposite", E, E, 4, 0, 0, 180, false},
                          Case{"ending and bifurcation 4 apart", E, B, 4, 0, 0, 180, false},
                          Case{"endings 1 apart, opposite", E, E, 1, 0, 30, 210, true},
                          Case{"endings 2 apart (distance 3)", E, E, 2, 0, 30, 210, false},
                          Case{"bifurcations (3,3) apart (distance 5)", B, B, 3, 3, 100, 280, true},
                          Case{"bifurcations (4,4) apart (distance 5)", B, B, 4, 4, 100, 280, true},
                          Case{"bifurcations (6,0) apart (distance 7)", B, B, 6, 0, 100, 280, false},
                          Case{"27 degrees from opposite", B, B, 4, 0, 0, 207, true},
                          Case{"28 degrees from opposite", B, B, 4, 0, 0, 208, false},
                          Case{"28 degrees from opposite, other way", B, B, 4, 0, 208, 0, false},
                          Case{"bisector 360 facing 180", B, B, 4, 0, 360, 180, true},
                          Case{"already rejected", B, B, 4, 0, kAngleCrowded, 180, false}}) {
        MinutiaCandidates m;
        m.Add(50, 50, c.angleA, c.kindA, 0);
        m.Add(50 + c.dx, 50 + c.dy, c.angleB, c.kindB, 0);
        FilterFacingPairs(m);
        EXPECT_EQ(m.angle[0] == kAngleFacingPair, c.removed) << c.name;
        EXPECT_EQ(m.angle[1] == kAngleFacingPair, c.removed) << c.name;
    }
}

TEST(MinutiaFilters, FacingPairsTakeTheFirstPartnerOnly)
{
    // The middle bifurcation faces both others; it pairs with the first, and the third, whose
    // partner is gone, stays.
    MinutiaCandidates m;
    m.Add(50, 50, 0, kBifurcation, 0);
    m.Add(53, 50, 180, kBifurcation, 0);
    m.Add(56, 50, 0, kBifurcation, 0);
    FilterFacingPairs(m);
    EXPECT_EQ(m.angle[0], kAngleFacingPair);
    EXPECT_EQ(m.angle[1], kAngleFacingPair);
    EXPECT_EQ(m.angle[2], 0);
}

TEST(MinutiaFilters, BackgroundWithin10PixelsRejects)
{
    struct Case {
        const char* name;
        std::int32_t x, y;   // candidate
        std::int32_t bx, by; // background pixel
        bool removed;
    };
    for (const Case& c :
         {Case{"10 columns away", 20, 20, 30, 20, true}, Case{"11 columns away", 20, 20, 31, 20, false},
          Case{"corner of the window", 20, 20, 10, 10, true}, Case{"11 rows up", 20, 20, 20, 9, false},
          // The window stops at the next-to-last column and row.
          Case{"in the last column", 45, 20, 49, 20, false},
          Case{"in the next-to-last column", 45, 20, 48, 20, true},
          Case{"in the last row", 20, 45, 20, 49, false}, Case{"in the first column", 5, 20, 0, 20, true}}) {
        Raster orientation = UniformOrientation(50, 50, 30);
        orientation.At(c.bx, c.by) |= kBackgroundBit;
        MinutiaCandidates m;
        m.Add(c.x, c.y, 45, kRidgeEnding, 0);
        m.Add(c.x, c.y, kAngleCrowded, kRidgeEnding, 0);
        FilterNearBackground(m, orientation);
        EXPECT_EQ(m.angle[0], c.removed ? kAngleNearBackground : 45) << c.name;
        EXPECT_EQ(m.angle[1], kAngleCrowded) << c.name;
    }
}

// A gray image of horizontal ridges: rows alternate in pairs between dark and light.
Raster HorizontalRidges(std::int32_t w, std::int32_t h)
{
    Raster r(w, h);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            r.At(x, y) = (y / 2) % 2 == 0 ? 40 : 200;
    return r;
}

TEST(TextureFilter, NeedsRidgesAcrossThePatchTurnedToTheMinutia)
{
    const Raster ridges = HorizontalRidges(80, 80);
    // Angle 0 samples the patch as the image lies: rows cross the ridges. At 90 the patch is
    // turned a quarter and its rows run along the ridges; 180 and 270 cross them again.
    EXPECT_TRUE(HasRidgeTexture(ridges, 40, 40, 0));
    EXPECT_FALSE(HasRidgeTexture(ridges, 40, 40, 90));
    EXPECT_TRUE(HasRidgeTexture(ridges, 40, 40, 180));
    EXPECT_FALSE(HasRidgeTexture(ridges, 40, 40, 270));
    // A flat image has no texture; at the left border the patch's left half falls outside the
    // image (255) and lacks it.
    Raster flat(80, 80);
    EXPECT_FALSE(HasRidgeTexture(flat, 40, 40, 0));
    EXPECT_FALSE(HasRidgeTexture(ridges, 0, 40, 0));
    EXPECT_TRUE(HasRidgeTexture(ridges, 15, 40, 0));

    // A bifurcation angle of 360 samples like 0 and keeps its value.
    MinutiaCandidates m;
    m.Add(40, 40, 360, kBifurcation, 0);
    m.Add(40, 40, 90, kBifurcation, 0);
    m.Add(40, 40, 0, kRidgeEnding, 0);
    m.Add(40, 40, kAngleCrowded, kRidgeEnding, 0);
    FilterTexture(m, ridges);
    EXPECT_EQ(m.angle[0], 360);
    EXPECT_EQ(m.angle[1], kAngleNoTexture);
    EXPECT_EQ(m.angle[2], 0);
    EXPECT_EQ(m.angle[3], kAngleCrowded);
}

TEST(TextureFilter, WeakRidgesFailTheThresholds)
{
    // Ridge rows of 100 and 100 + contrast in pairs. The smoothed patch changes by d every other
    // row (13 of the 29 changes, the copied border rows giving none), m = 13 x 30 x d / 870 and
    // every change is capped at 2m.
    struct Case {
        std::int32_t contrast;
        bool textured;
    };
    for (const Case& c : {
             Case{4, false},  // d = 1, m = 0: every change capped to 0
             Case{15, false}, // d = 5, cap 4: halves 186, 160, 173, 173 pass, their sum 692 does not
             Case{24, true},  // d = 8, cap 6: halves 280, 240, 260, 260, sum 1040
         }) {
        Raster r(80, 80);
        for (std::int32_t y = 0; y < 80; ++y)
            for (std::int32_t x = 0; x < 80; ++x)
                r.At(x, y) = static_cast<std::uint8_t>(100 + ((y / 2) % 2 == 0 ? 0 : c.contrast));
        EXPECT_EQ(HasRidgeTexture(r, 40, 40, 0), c.textured) << c.contrast;
    }
}

TEST(TextureFilter, ChangesAreCappedAtTwiceTheTruncatedMean)
{
    // The cap is 2 x (total / 870) with the division truncated. Both patches pass when capped
    // at the exact 2 x mean and fail as read here.
    struct Case {
        const char* name;
        std::array<std::uint8_t, 30> rows; // patch rows 0..29, each row uniform
    };
    const Case cases[] = {
        // Stripes of 100 and 115 in pairs: every other change is 5, the cap 4 instead of 4.48;
        // the four halves give 186, 160, 173, 173 (exact cap: 209, 179, 194, 194, sum 776).
        {"stripes", {100, 115, 115, 100, 100, 115, 115, 100, 100, 115, 115, 100, 100, 115, 115,
                     100, 100, 115, 115, 100, 100, 115, 115, 100, 100, 115, 115, 100, 100, 115}},
        // Weak stripes with a few bright rows: the cap 4 instead of 5.03 shaves the large changes;
        // 173, 180, 176, 176 fall short of 760 (exact cap: 180, 200, 190, 190).
        {"spikes", {67, 67,  67, 62, 62, 62, 69, 67, 67, 62, 62, 62, 67, 67, 67,
                    62, 107, 62, 67, 67, 67, 62, 62, 62, 67, 77, 67, 62, 62, 62}},
    };
    for (const Case& c : cases) {
        Raster r(60, 60);
        for (std::int32_t j = 0; j < 30; ++j)
            for (std::int32_t x = 0; x < 60; ++x)
                r.At(x, 15 + j) = c.rows[static_cast<std::size_t>(j)];
        // Angle 0 samples patch row j from image row y - 15 + j.
        EXPECT_FALSE(HasRidgeTexture(r, 30, 30, 0)) << c.name;
    }
}

TEST(MinutiaCandidates, HoldsAtMost1000AndCompactsInOrder)
{
    MinutiaCandidates m;
    for (std::int32_t i = 0; i < kMaxMinutiae; ++i)
        EXPECT_TRUE(m.Add(i, i, i % 2 == 0 ? i % 360 : -1, kRidgeEnding, 0));
    EXPECT_FALSE(m.Add(5, 5, 5, kRidgeEnding, 0));
    EXPECT_EQ(m.count, kMaxMinutiae);
    m.Compact();
    ASSERT_EQ(m.count, kMaxMinutiae / 2);
    for (std::int32_t i = 0; i < m.count; ++i)
        EXPECT_EQ(m.x[i], 2 * i);
}

} // namespace
