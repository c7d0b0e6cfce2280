#pragma once

#include "extract/OrientationEnergy.h"
#include "extract/Raster.h"

#include <cstdint>

struct AlgorithmParams;

inline constexpr std::int32_t kPixelOrientationRadius = 12;

// The orientation code of every pixel into `orientation` (background bit clear) and its
// coherence into `coherence`, from the clipped 25 x 25 window of energies, with the pixel
// energy floor.
void EstimatePixelOrientation(const Raster& image, const AlgorithmParams& params, Raster& orientation,
                              Raster& coherence, PixelOrientationField& field);

// The codes alone, re-estimated without the energy floor (for the passes on the binary image).
void EstimatePixelCodes(const Raster& image, Raster& codes, PixelOrientationField& field);
