#pragma once

#include "match/MatchContext.h"

#include <cstdint>

// Segments: ordered pairs of minutiae described by their length and by the angles between the
// segment and the two minutia directions, so independent of where the finger lies. Both lists
// are sorted by relA, segments of equal relA keeping the order in which they were found.

// Prepares the probe: the allowed rotations, the core switch and core distances, the byte
// angles, and the shortest segments (both orders of every pair, by increasing length, at most
// probeSegmentLimit of them).
void PrepareProbe(PreparedProbe& prepared, const MinutiaSet& probe, const SingularSet* probeSingular,
                  std::int32_t rotation, const MatchSettings& settings);

// Prepares the candidate: turns its angles into byte angles in place, finds its pivot, its
// segments (each pair once, no longer than the probe's longest, at most candidateSegmentLimit)
// and, when the core weighting applies, its core distances.
// Counts a comparison of the prepared probe and, from its second one on, files its segments
// into its cell index for the angle tolerance in force: a probe compared once (as the
// symmetric mode's turned probe always is) never pays for the index.
void IndexProbeWhenReused(PreparedProbe& prepared, const MatchSettings& settings);

// Whether the probe's cell index pairs the segments under these settings; otherwise each probe
// segment goes through the relB and length rows of its window.
inline bool PairsThroughCells(const PreparedProbe& probe, const MatchSettings& settings)
{
    return probe.indexedTolerance > 0 && probe.indexedTolerance == settings.angleTolerance &&
           probe.indexedLengthTolerance == settings.lengthTolerance && probe.indexedShortest == settings.minSegmentLength;
}

// The length row of a segment length.
inline std::int32_t LengthRow(std::int32_t length, std::int32_t shortest)
{
    const std::int32_t row = (length - shortest) / kLengthRowWidth;
    return row < 0 ? 0 : (row > kLengthRows - 1 ? kLengthRows - 1 : row);
}

void PrepareCandidate(CandidateWork& work, MinutiaSet& candidate, const SingularSet* candidateSingular,
                      const PreparedProbe& probe, const MatchSettings& settings);
