#pragma once

#include "extract/Raster.h"
#include "extract/skeleton/MinutiaCandidates.h"

#include <cstdint>

// Each filter marks the candidates it rejects with its own negative angle; compaction removes
// them. Marked candidates still count as neighbours for the crowding filter.

inline constexpr std::int32_t kAngleCrowded = -15;
inline constexpr std::int32_t kAngleFacingPair = -45;
inline constexpr std::int32_t kAngleNearBackground = -25;

// Marks every candidate with more than 5 others closer than 15 pixels (OddDistance), whatever
// their angle: a crowd of minutiae is noise rather than ridge structure.
void FilterCrowding(MinutiaCandidates& candidates);

// Marks both candidates of a pair pointing at each other (angles 180 +- 27 degrees apart) that
// lie closer than 3 pixels, or closer than 6 pixels when both are bifurcations: the two sides of
// a small break or hole in a ridge.
void FilterFacingPairs(MinutiaCandidates& candidates);

// Marks the candidates with a background pixel of the orientation map (bit 7) in the 21 x 21
// window around them, clipped to columns 0..width - 2 and rows 0..height - 2.
void FilterNearBackground(MinutiaCandidates& candidates, const Raster& orientation);
