#include "extract/AlgorithmParams.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kMaxLevel = 7;

struct ExtractionModeRow {
    std::int32_t reorientPasses, levelBase, levelSpan;
};
constexpr std::array<ExtractionModeRow, 4> kExtractionModes{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 4}}};

struct MatcherModeRow {
    std::int32_t minSegmentLength, maxSegmentLength, probeSegmentCapacity, candidateSegmentCapacity;
    std::int32_t useDeviation, groupScoring, gridCheck, symmetricMatch;
};
constexpr std::array<MatcherModeRow, 4> kMatcherModes{{
    {35, 300, 700, 1400, 1, 1, 1, 1},
    {35, 300, 700, 1400, 1, 1, 1, 0},
    {35, 300, 600, 1200, 1, 1, 1, 0},
    {35, 300, 500, 1000, 1, 1, 1, 0},
}};

AlgorithmParams& Current()
{
    static AlgorithmParams current;
    return current;
}

} // namespace

AlgorithmParams ExpandAlgorithmParams(const AlgorithmParams& params)
{
    AlgorithmParams out = params;
    out.extractionMode = std::clamp(params.extractionMode, -1, 3);
    if (out.extractionMode >= 0) {
        const ExtractionModeRow& row = kExtractionModes[static_cast<std::size_t>(out.extractionMode)];
        out.reorientPasses = row.reorientPasses;
        out.levelBase = row.levelBase;
        out.levelSpan = row.levelSpan;
    } else {
        out.levelBase = std::clamp(params.levelBase, 0, kMaxLevel);
        out.levelSpan = std::min(params.levelSpan, kMaxLevel - out.levelBase);
    }
    out.matcherMode = std::clamp(params.matcherMode, -1, 3);
    if (out.matcherMode >= 0) {
        const MatcherModeRow& row = kMatcherModes[static_cast<std::size_t>(out.matcherMode)];
        out.minSegmentLength = row.minSegmentLength;
        out.maxSegmentLength = row.maxSegmentLength;
        out.probeSegmentCapacity = row.probeSegmentCapacity;
        out.candidateSegmentCapacity = row.candidateSegmentCapacity;
        out.useDeviation = row.useDeviation;
        out.groupScoring = row.groupScoring;
        out.gridCheck = row.gridCheck;
        out.symmetricMatch = row.symmetricMatch;
    }
    return out;
}

void GetAlgorithmParams(AlgorithmParams& params) { params = Current(); }

void SetAlgorithmParams(const AlgorithmParams& params) { Current() = ExpandAlgorithmParams(params); }

const AlgorithmParams& CurrentAlgorithmParams() { return Current(); }
