#pragma once

#include "match/MatchContext.h"

#include <cstdint>

// The final sum of weights over the consistent matches that survive verification: both
// endpoints of a match must coincide, within the length tolerance in x and in y, with the
// aligned candidate's. With groupScoring, verified matches that share a probe or candidate
// segment form groups (transitively); a group of up to three matches counts its best weight, a
// larger one the best weight of each distinct segment on the side with fewer distinct segments.
// Without it, each probe segment counts its best verified weight.
//
// An extended request (when given) receives the verified matches' minutia pairs, each pair once
// and in the order found. Its byte-sized lists hold at most 255 pairs of indices below 256: a
// pair with a larger index cannot be stored and is left out, and pairs beyond the 255th are
// dropped.
std::int64_t ScoreVerifiedMatches(MatchContext& context, const MinutiaSet& probe, const MinutiaSet& candidate,
                                  const MatchSettings& settings, MatchRequest* extended);
