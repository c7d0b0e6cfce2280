#pragma once

#include "extract/Raster.h"
#include "extract/WindowSums.h"

#include <cstdint>

inline constexpr std::int32_t kNormalizationRadius = 16;

// Every pixel becomes the truncated mean of its clipped (2r + 1)^2 window of `source`.
void LocalMeanInto(const Raster& source, Raster& destination, std::int32_t radius, WindowSums& sums);
// The same in place; `scratch` (the raster's size) keeps the values from before the filter.
void LocalMean(Raster& raster, std::int32_t radius, Raster& scratch, WindowSums& sums);
inline void Mean3x3(Raster& raster, Raster& scratch, WindowSums& sums) { LocalMean(raster, 1, scratch, sums); }

// Stretches `image` between its local mean M (held in `meanThenNormalized` on entry) minus and
// plus the local mean of |M - p|; the result replaces M. The image is unchanged.
void NormalizeContrast(const Raster& image, Raster& meanThenNormalized, Raster& scratch, WindowSums& sums);
