#pragma once

#include <cstdint>

// The tuning values shared by extraction and matching. The two mode fields expand into
// several others through fixed tables when the block is applied (mode -1: take them as given).
struct AlgorithmParams {
    std::uint8_t qualityLimit = 120;
    std::int32_t adaptiveBinarization = 1;
    std::int32_t extractionMode = 3;
    std::int32_t radiusFine = 3;
    std::int32_t radiusMedium = 5;
    std::int32_t radiusCoarse = 7;
    std::uint8_t densityHigh = 130;
    std::uint8_t densityLow = 115;
    std::uint8_t pixelEnergyFloor = 19;
    std::uint8_t blockEnergyFloor = 17;
    std::uint8_t foregroundCoherenceLimit = 196;
    std::uint8_t blockCoherenceLimit = 207;
    std::int32_t reorientPasses = 2;
    std::uint8_t levelCoherenceHigh = 30;
    std::uint8_t levelCoherenceLow = 20;
    std::int32_t levelBase = 0;
    std::int32_t levelSpan = 4;
    std::int32_t thinningPasses = 12;
    std::int32_t facingPairFilter = 1;
    std::int32_t textureFilter = 1;
    std::int32_t lengthTolerance = 13;
    std::int32_t angleTolerance = 10;
    std::int32_t probeSegmentCapacity = 350;
    std::int32_t candidateSegmentCapacity = 700;
    std::int32_t minSegmentLength = 50;
    std::int32_t maxSegmentLength = 150;
    std::int32_t coreWeightRange = 30;
    std::int32_t coreWeightScale = 900;
    std::int32_t coreSlack = 40;
    std::int32_t deviationWeightRange = 30;
    std::int32_t deviationWeightScale = 900;
    std::int32_t scoreSegmentThreshold = 100;
    std::int32_t scoreScale = 200;
    std::int32_t useDeviation = 1;
    std::int32_t groupScoring = 1;
    std::int32_t gridCheck = 1;
    std::int32_t symmetricMatch = 0;
    std::int32_t matcherMode = 4;

    bool operator==(const AlgorithmParams&) const = default;
};

// The process-wide block: program-start values until it is set. The program and the command
// line hand their block down instead; this one serves code that works on the algorithm alone
// (the extract command, the benchmarks, the algorithm tests). Never changed concurrently.
void GetAlgorithmParams(AlgorithmParams& params);
// Clamps both modes, expands them through the mode tables and takes every other field as given.
void SetAlgorithmParams(const AlgorithmParams& params);
// The block as SetAlgorithmParams would make it, without making it current.
AlgorithmParams ExpandAlgorithmParams(const AlgorithmParams& params);
const AlgorithmParams& CurrentAlgorithmParams();
