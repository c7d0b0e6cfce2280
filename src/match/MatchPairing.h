#pragma once

#include "match/MatchContext.h"

#include <cstdint>

// Pairs every prepared probe segment with the candidate segments whose relA lies within the
// angle tolerance, weighs each pair by its length and angle differences (and by the core
// distances and the minutiae's deviations when they apply), records the weighted pairs in the
// match list and their two rotation votes, and returns the first partial sum: the best weight
// of each probe segment, summed. -1 when the match list cannot grow.
std::int64_t PairSegments(MatchContext& context, const MinutiaSet& probe, const MinutiaSet& candidate,
                          const MatchSettings& settings);
