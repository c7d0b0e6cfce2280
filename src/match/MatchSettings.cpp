#include "match/MatchSettings.h"

#include "extract/AlgorithmParams.h"
#include "extract/IntegerGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::int32_t kMaxTolerance = 1000;
constexpr std::int32_t kMaxWeightRange = 1000;
constexpr std::int32_t kMaxSlack = 10000;
constexpr std::int32_t kMaxScoreScale = 1000000;
constexpr std::int64_t kMaxScore = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMaxSum = std::int64_t{1} << 42;

std::int32_t AtLeastOne(std::int32_t value) { return std::max(value, 1); }

} // namespace

MatchSettings MatchSettingsFrom(const AlgorithmParams& params)
{
    MatchSettings s;
    s.lengthTolerance = std::clamp(params.lengthTolerance, 0, kMaxTolerance);
    s.angleTolerance = std::clamp(params.angleTolerance, 0, kMaxTolerance);
    s.probeSegmentLimit = std::clamp(params.probeSegmentCapacity, 1, kProbeSegmentRoom) - 1;
    s.candidateSegmentLimit = std::clamp(params.candidateSegmentCapacity, 1, kCandidateSegmentRoom) - 1;
    s.minSegmentLength = std::clamp(params.minSegmentLength, 0, kDistanceOutOfRange);
    s.maxSegmentLength = std::clamp(params.maxSegmentLength, 0, kDistanceOutOfRange);
    s.coreWeightRange = std::clamp(params.coreWeightRange, 0, kMaxWeightRange);
    s.coreWeightScale = AtLeastOne(params.coreWeightScale);
    s.coreSlack = std::clamp(params.coreSlack, -kMaxSlack, kMaxSlack);
    s.deviationWeightRange = std::clamp(params.deviationWeightRange, 0, kMaxWeightRange);
    s.deviationWeightScale = AtLeastOne(params.deviationWeightScale);
    s.scoreSegmentThreshold = params.scoreSegmentThreshold;
    s.scoreScale = std::clamp(params.scoreScale, 0, kMaxScoreScale);
    s.useDeviation = params.useDeviation != 0;
    s.groupScoring = params.groupScoring != 0;
    s.gridCheck = params.gridCheck != 0;
    s.symmetricMatch = params.symmetricMatch != 0;
    s.baseWeight = (s.lengthTolerance + s.angleTolerance) * 600 / 1000;
    s.coreWeightDivisor = ExactDivisor(s.coreWeightScale);
    s.deviationWeightDivisor = ExactDivisor(s.deviationWeightScale);
    return s;
}

bool IsMatchableSet(const MinutiaSet& set)
{
    if (set.count < 0 || set.count > kMaxMinutiae || set.gridSize < 0 || set.gridSize > kGridSide)
        return false;
    for (std::int32_t i = 0; i < set.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (set.angle[k] < 0 || set.angle[k] > 360 || set.deviation[k] < 0 || set.deviation[k] > 255)
            return false;
        // In 64 bits: the magnitude of INT_MIN does not fit 32 and would pass as negative.
        if (std::llabs(std::int64_t{set.x[k]}) > kCoordinateLimit ||
            std::llabs(std::int64_t{set.y[k]}) > kCoordinateLimit)
            return false;
    }
    return true;
}

std::int32_t SingleCoreIndex(const SingularSet* set)
{
    if (set == nullptr)
        return -1;
    const std::int32_t count = std::clamp(set->count, 0, kMaxSingularPoints);
    std::int32_t index = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        if (set->type[static_cast<std::size_t>(i)] != kCore)
            continue;
        if (index >= 0)
            return -1;
        index = i;
    }
    return index;
}

std::int32_t CoreAngleDifference(std::int32_t a, std::int32_t b)
{
    // Directions outside 0..359 give some value without overflowing; only 0..359 occur.
    const std::int64_t d = std::min<std::int64_t>(std::llabs(std::int64_t{a} - b), kMaxScore);
    return static_cast<std::int32_t>(d > 180 ? 360 - d : d);
}

std::int32_t NormalizeScore(std::int64_t sum, std::int32_t probeSegments, const MatchSettings& settings)
{
    // Sums this large only arise from absurd tuning values; capping them keeps the product in range.
    sum = std::min(sum, kMaxSum);
    const std::int64_t score = probeSegments > settings.scoreSegmentThreshold && probeSegments > 0
                                   ? sum * settings.scoreScale / probeSegments
                                   : 2 * sum;
    return static_cast<std::int32_t>(std::min(score, kMaxScore));
}
