#pragma once

#include "match/MatchContext.h"

#include <array>
#include <cstdint>

// Aligning the candidate onto the probe: the rotation voted for by the segment matches, the
// rotation of the candidate about its pivot, then the translation voted for by the matches whose
// directions agree after the rotation.

// The first allowed peak of the smoothed rotation votes and the centroid of the strong bins
// around it, in byte angles 0..255.
std::int32_t EstimateRotation(const CandidateWork& work, const PreparedProbe& probe);

// Turns the candidate's minutiae about the pivot, their angles and the candidate segments'
// directions by the rotation.
void RotateCandidate(CandidateWork& work, MinutiaSet& candidate, std::int32_t rotation);

// Collects the matches whose directions agree after the rotation into the consistent list and
// lets them vote for the translation; returns the second partial sum (the best weight among
// the consistent matches of each probe segment, summed), or -1 when the list cannot grow.
std::int64_t VoteTranslations(MatchContext& context, const MinutiaSet& probe, const MinutiaSet& candidate,
                              const MatchSettings& settings);

// The shift voted for on one axis: the centroid of the strong smoothed bins around the first
// peak, minus 500; 0 when there is no vote. Every bin outside [low, high] holds no vote.
std::int32_t EstimateShift(const std::array<std::int64_t, kShiftBins>& votes, std::int32_t low, std::int32_t high);
