#pragma once

#include "extract/Raster.h"
#include "extract/WindowSums.h"

#include <cstdint>

struct AlgorithmParams;

inline constexpr std::int32_t kDensityRadius = 16;

// The binarization radii of a parameter block are taken within 0..kMaxBinarizationRadius: a
// negative radius would read outside the window sums, and up to this radius (a 63 x 63 window)
// the window means stay exact.
inline constexpr std::int32_t kMaxBinarizationRadius = 31;
std::int32_t BinarizationRadius(std::int32_t radius);

// Every pixel becomes 255 when at least the truncated mean of its clipped (2r + 1)^2 window
// (values before the pass), else 0. The radius is taken as BinarizationRadius gives it.
void BinarizeSingleWindow(Raster& image, std::int32_t radius, Raster& scratch, WindowSums& sums);

// Into `result`: 255 where the image is at least the mean of the fine and coarse window means
// (shifted right by one), else 0. The image is unchanged.
void BinarizeTwoWindows(const Raster& image, const AlgorithmParams& params, Raster& result, WindowSums& sums);

// Ridge-edge density of the binary image held in `binaryThenDensity` (replaced by the density):
// the share of edge pixels among the valid pixels of the clipped 33 x 33 window, weighted by the
// pixel's ridge direction. `scratch` is overwritten.
void EstimateEdgeDensity(Raster& binaryThenDensity, const Raster& orientation, Raster& scratch, WindowSums& sums);

// Direction weight of the edge density in percent (period of 60 codes); 100 for an undefined
// orientation, which has no direction to correct for.
std::int32_t DensityDirectionWeight(std::int32_t code);

// Each pixel is compared with the mean of a window whose radius follows its density: fine at
// `densityHigh` and above, coarse below `densityLow`, medium between.
void BinarizeByDensity(Raster& image, const Raster& density, const AlgorithmParams& params, Raster& scratch,
                       WindowSums& sums);

// Pixels of rows and columns 1..size-2 become white when at least five of their nine 3 x 3
// pixels are white; the outer rows and columns become white.
void MajorityFilter(Raster& image, Raster& scratch);
