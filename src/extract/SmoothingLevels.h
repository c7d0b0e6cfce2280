#pragma once

#include "extract/FeatureSet.h"
#include "extract/Raster.h"

#include <cstdint>

struct AlgorithmParams;
class PixelOrientationField;
struct SmoothingWorkspace;

inline constexpr std::int32_t kMaxSmoothingLevel = 7;

// Passes of smoothing along orientations estimated afresh from the image at the start of each
// pass (codes only; the orientation map is not changed). `codes` is a raster of the image's size.
void SmoothReoriented(Raster& image, std::int32_t passes, Raster& codes, PixelOrientationField& field,
                      SmoothingWorkspace& smoothing);

// Level of extra smoothing passes for a pixel of the given coherence: the base level plus the
// span scaled by how far the coherence lies between the low and high limits, rounded half up.
std::int32_t SmoothingLevel(std::int32_t coherence, const AlgorithmParams& params);

// Re-estimates code and coherence of every pixel from the image (no energy floor), writes the
// code into the orientation map (keeping the background bit) and the pixel's level into the low
// three bits of `levels`: foreground pixels at 16 or more from every singular point get
// SmoothingLevel, all others 0.
void AssignSmoothingLevels(const Raster& image, const AlgorithmParams& params, const SingularSet& points,
                           Raster& orientation, Raster& levels, PixelOrientationField& field);

// Smooths every pixel with a level above 0 along its orientation-map code and lowers its level,
// pass after pass, until a pass smooths nothing.
void SmoothByLevels(Raster& image, const Raster& orientation, Raster& levels, SmoothingWorkspace& smoothing);
