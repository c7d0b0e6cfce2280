#pragma once

#include "extract/FeatureSet.h"
#include "extract/Raster.h"
#include "extract/WindowSums.h"

#include <cstdint>

struct AlgorithmParams;

inline constexpr std::int32_t kSegmentationRadius = 16;
// Distance within which a pixel around a singular point is always foreground.
inline constexpr std::int32_t kSingularRadius = 16;
// Quality value of an image without any foreground pixel: nothing there has an orientation.
inline constexpr std::int32_t kNoForegroundQuality = 255;

// True when (x, y) lies closer than 16 pixels to a singular point.
bool NearSingularPoint(const SingularSet& points, std::int32_t x, std::int32_t y);

// Sets the background bit of every pixel whose clipped 33 x 33 window holds no more than 544
// coherent pixels, unless it lies near a singular point. Returns the quality value e: the mean
// coherence of the foreground pixels (255 when there is none).
std::int32_t SegmentForeground(const Raster& coherence, const SingularSet& points, const AlgorithmParams& params,
                               Raster& orientation, WindowSums& sums);
