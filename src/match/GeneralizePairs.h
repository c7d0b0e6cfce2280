#pragma once

#include <cstdint>
#include <vector>

// Matched minutia pairs of two samples and how the two match directions of a sample pair are
// consolidated into pairs the samples agree on and pairs that compete for a minutia.

// A minutia of the list's first sample and one of its second sample, by index. The matcher
// reports indices as bytes, so a sample's minutiae from index 256 on never occur in a pair.
struct MinutiaPair {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    bool operator==(const MinutiaPair&) const = default;
};
using PairList = std::vector<MinutiaPair>;

// Every minutia a pair can name.
inline constexpr std::int32_t kPairIndexRange = 256;

PairList TurnedRound(const PairList& pairs);

struct PairConsolidation {
    PairList oneToOne;  // no minutia occurs twice
    PairList conflicts; // pairs competing for a minutia, and all linked to them by shared minutiae
};

// The union of both directions of a sample pair {i, j}: the pairs of j -> i, then those of
// i -> j that j -> i does not already hold, turned round. forward holds the pairs of i -> j
// (i's minutia first), backward those of j -> i; the union and everything made from it are
// oriented like backward. Nothing is dropped: a union may hold up to twice the pairs of one
// match.
PairList UnitePairs(const PairList& forward, const PairList& backward);

// Splits a union into its one-to-one pairs and its conflicts.
PairConsolidation SplitConflicts(PairList united);

inline PairConsolidation ConsolidatePairs(const PairList& forward, const PairList& backward)
{
    return SplitConflicts(UnitePairs(forward, backward));
}
