#pragma once

#include "extract/FeatureSet.h"

#include <cstdint>

struct AlgorithmParams;

// Division by a fixed divisor 1..2^31 - 1 through one multiplication and one shift, exact for
// every dividend 0..2^31 - 1: with l the bits of d - 1 and m = ceil(2^(31 + l) / d), m d exceeds
// 2^(31 + l) by less than d <= 2^l, so n m / 2^(31 + l) truncates to n / d (Granlund and
// Montgomery, "Division by invariant integers using multiplication", theorem 4.2); m <= 2^32
// keeps n m below 2^63.
struct ExactDivisor {
    std::int32_t divisor = 1;
    std::uint64_t multiplier = std::uint64_t{1} << 31;
    std::int32_t shift = 31;

    constexpr ExactDivisor() = default;
    constexpr explicit ExactDivisor(std::int32_t d) : divisor(d)
    {
        std::int32_t bits = 0;
        while ((std::uint64_t{1} << bits) < static_cast<std::uint64_t>(d))
            ++bits;
        shift = 31 + bits;
        const std::uint64_t power = std::uint64_t{1} << shift;
        multiplier = power / static_cast<std::uint64_t>(d) + (power % static_cast<std::uint64_t>(d) != 0 ? 1 : 0);
    }
    // n / divisor for 0 <= n < 2^31.
    constexpr std::uint32_t Divide(std::uint32_t n) const { return static_cast<std::uint32_t>((n * multiplier) >> shift); }
};

// Room for segments: a prepared probe holds at most 1000 and a candidate at most 5000, each
// capacity counting one more than the segments it keeps.
inline constexpr std::int32_t kProbeSegmentRoom = 1000;
inline constexpr std::int32_t kCandidateSegmentRoom = 5000;

// The tuning values of one comparison, taken from the parameter block. Values that would break
// the arithmetic are brought into range: capacities into 1..1000 and 1..5000, segment lengths
// into 0..8193 (8193 is OddDistance's "out of range" and never the length of a segment),
// tolerances and weight ranges into 0..1000, the slack into -10000..10000, the divisors to at
// least 1 and the score scale into 0..1000000. The program's own values lie well inside.
struct MatchSettings {
    std::int32_t lengthTolerance = 0;
    std::int32_t angleTolerance = 0;
    std::int32_t probeSegmentLimit = 0; // segments kept: the capacity minus one
    std::int32_t candidateSegmentLimit = 0;
    std::int32_t minSegmentLength = 0;
    std::int32_t maxSegmentLength = 0;
    std::int32_t coreWeightRange = 0;
    std::int32_t coreWeightScale = 1;
    std::int32_t coreSlack = 0;
    std::int32_t deviationWeightRange = 0;
    std::int32_t deviationWeightScale = 1;
    std::int32_t scoreSegmentThreshold = 0;
    std::int32_t scoreScale = 0;
    bool useDeviation = false;
    bool groupScoring = false;
    bool gridCheck = false;
    bool symmetricMatch = false;
    std::int32_t baseWeight = 0; // weight of a perfect segment pair before the penalty
    ExactDivisor coreWeightDivisor;      // by coreWeightScale
    ExactDivisor deviationWeightDivisor; // by deviationWeightScale
};
MatchSettings MatchSettingsFrom(const AlgorithmParams& params);

// Allowed rotation in byte angles below which the probe's single core weighs the segment pairs,
// and the largest difference of the two cores' directions, in degrees, that keeps it on.
inline constexpr std::int32_t kCoreRotationLimit = 22;
inline constexpr std::int32_t kCoreAngleLimit = 20;

// A set the matcher can work on: count 0..1000, grid size 0..30, and for each minutia an angle
// 0..360, a deviation 0..255 and coordinates within +-kCoordinateLimit, so that no step reads
// outside its tables or overflows.
inline constexpr std::int32_t kCoordinateLimit = 1 << 20;
bool IsMatchableSet(const MinutiaSet& set);

// Index of the set's only core (type +1), or -1 when it is absent or holds none or several.
std::int32_t SingleCoreIndex(const SingularSet* set);
// Circular difference of two core directions in degrees.
std::int32_t CoreAngleDifference(std::int32_t a, std::int32_t b);

// A sum of weights on the similarity scale: scaled by the number of probe segments when there
// are more than scoreSegmentThreshold of them, else doubled.
std::int32_t NormalizeScore(std::int64_t sum, std::int32_t probeSegments, const MatchSettings& settings);

// weight * a * b / scale, truncated, without overflow; the result stays within 32 bits.
// Products that fit 31 bits (nearly all) divide in 32 bits, several times quicker.
inline std::int32_t ScaleWeight(std::int32_t weight, std::int32_t a, std::int32_t b, std::int32_t scale)
{
    const std::int64_t product = std::int64_t{weight} * a * b;
    if (product >= 0 && product <= INT32_MAX)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(product) / static_cast<std::uint32_t>(scale));
    const std::int64_t scaled = product / scale;
    return static_cast<std::int32_t>(scaled < INT32_MAX ? scaled : INT32_MAX);
}
// The same through a prepared divisor.
inline std::int32_t ScaleWeight(std::int32_t weight, std::int32_t a, std::int32_t b, const ExactDivisor& scale)
{
    const std::int64_t product = std::int64_t{weight} * a * b;
    if (product >= 0 && product <= INT32_MAX)
        return static_cast<std::int32_t>(scale.Divide(static_cast<std::uint32_t>(product)));
    return ScaleWeight(weight, a, b, scale.divisor);
}
