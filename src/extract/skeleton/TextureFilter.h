#pragma once

#include "extract/Raster.h"
#include "extract/skeleton/MinutiaCandidates.h"

#include <cstdint>

inline constexpr std::int32_t kAngleNoTexture = -1;
// The filter only runs on images of good quality (mean foreground coherence below this).
inline constexpr std::int32_t kTextureQualityLimit = 96;

// Marks the candidates without ridge texture around them: in a 30 x 30 patch of the
// unprocessed image turned to the candidate's angle, the mean change from each row to the next
// (each change capped at twice the overall mean) must reach 1.30 grey levels in each half of
// the patch and 7.60 over the four halves together. A bifurcation angle of 360 samples like 0.
void FilterTexture(MinutiaCandidates& candidates, const Raster& original);

// Whether the texture around (x, y) turned to `angle` (0..360) is that of ridges.
bool HasRidgeTexture(const Raster& original, std::int32_t x, std::int32_t y, std::int32_t angle);
