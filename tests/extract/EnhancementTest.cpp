#include "extract/AlgorithmParams.h"
#include "extract/Binarization.h"
#include "extract/FeatureSet.h"
#include "extract/SmoothingLevels.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(SmoothingLevels, LevelGrowsWithTheCoherenceRoundedHalfUp)
{
    const AlgorithmParams params; // base 0, span 4, coherence 30 and 20
    const std::pair<int, int> cases[] = {{0, 0}, {20, 0}, {21, 0}, {22, 1}, {24, 2}, {26, 2}, {27, 3},
                                         {29, 4}, {30, 4}, {255, 4}};
    for (const auto& [coherence, level] : cases)
        EXPECT_EQ(SmoothingLevel(coherence, params), level) << coherence;

    AlgorithmParams based = params;
    based.levelBase = 2;
    EXPECT_EQ(SmoothingLevel(10, based), 2);
    EXPECT_EQ(SmoothingLevel(30, based), 6);
    // Limits that do not rise, or a step so small it would count past seven, stay within 0..7.
    AlgorithmParams flat = params;
    flat.levelCoherenceHigh = flat.levelCoherenceLow;
    EXPECT_EQ(SmoothingLevel(200, flat), 0);
    AlgorithmParams narrow = params;
    narrow.levelCoherenceHigh = 21;
    narrow.levelSpan = 7;
    EXPECT_EQ(SmoothingLevel(200, narrow), kMaxSmoothingLevel);
}

TEST(Binarization, ConstantImageIsAllWhite)
{
    Raster image(20, 10), scratch(20, 10);
    std::ranges::fill(image.Bytes(), std::uint8_t{93});
    WindowSums sums;
    BinarizeSingleWindow(image, 5, scratch, sums);
    EXPECT_TRUE(std::ranges::all_of(image.Bytes(), [](std::uint8_t p) { return p == kWhite; }));
}

TEST(Binarization, DensitySelectsTheWindowAtItsThresholds)
{
    // A dark spot of 3 x 3 at the centre of a light field: with radius 3 the window is mostly the
    // spot's ring, so the pixel next to the spot is below its mean only with a wide window.
    AlgorithmParams params;
    params.radiusFine = 1;
    params.radiusMedium = 4;
    params.radiusCoarse = 9;
    Raster image(31, 31);
    std::ranges::fill(image.Bytes(), std::uint8_t{200});
    for (int y = 14; y <= 16; ++y)
        for (int x = 14; x <= 16; ++x)
            image.At(x, y) = 0;
    image.At(17, 15) = 150; // beside the spot
    // Radius 1 mean around (17,15): (3 x 0 + 150 + 5 x 200) / 9 = 127 -> white; radius 4 and 9:
    // the mean is above 150 -> black.
    struct Case {
        std::uint8_t density;
        std::uint8_t expected;
    };
    for (const Case c : {Case{130, kWhite}, Case{200, kWhite}, Case{129, kBlack}, Case{115, kBlack}, Case{114, kBlack}}) {
        Raster work = image, scratch(31, 31), density(31, 31);
        std::ranges::fill(density.Bytes(), c.density);
        WindowSums sums;
        BinarizeByDensity(work, density, params, scratch, sums);
        EXPECT_EQ(work.At(17, 15), c.expected) << int(c.density);
    }
}

TEST(Binarization, EdgeDensityCountsMixedNeighbourhoods)
{
    // Vertical stripes two pixels wide: every valid pixel has both colours around it.
    Raster binary(40, 40), orientation(40, 40), scratch(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            binary.At(x, y) = (x / 2) % 2 ? kWhite : kBlack;
            orientation.At(x, y) = 60;
        }
    orientation.At(20, 20) = 30; // a diagonal direction weighs 78 %
    orientation.At(21, 20) = kBackgroundBit | 60;
    WindowSums sums;
    EstimateEdgeDensity(binary, orientation, scratch, sums);
    EXPECT_EQ(binary.At(10, 10), 255);
    EXPECT_EQ(binary.At(20, 20), 255 * 78 / 100);
    // all white: no edge at all
    Raster white(40, 40);
    std::ranges::fill(white.Bytes(), kWhite);
    EstimateEdgeDensity(white, orientation, scratch, sums);
    EXPECT_EQ(white.At(10, 10), 0);
    EXPECT_EQ(DensityDirectionWeight(127), 100);
    EXPECT_EQ(DensityDirectionWeight(90), DensityDirectionWeight(30));
}

TEST(Binarization, MajorityFilterWhitensTheBorder)
{
    Raster image(6, 5), scratch(6, 5);
    std::ranges::fill(image.Bytes(), kBlack);
    image.At(2, 2) = kWhite; // one white among black: black
    MajorityFilter(image, scratch);
    EXPECT_EQ(image.At(2, 2), kBlack);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(image.At(x, 0) & image.At(x, 4), kWhite);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(image.At(0, y) & image.At(5, y), kWhite);
    // five white of nine is white
    Raster five(3, 3), s3(3, 3);
    for (int k = 0; k < 6; ++k) // five white around a black centre
        five.Bytes()[static_cast<std::size_t>(k)] = kWhite;
    five.At(1, 1) = kBlack;
    MajorityFilter(five, s3);
    EXPECT_EQ(five.At(1, 1), kWhite);
}
