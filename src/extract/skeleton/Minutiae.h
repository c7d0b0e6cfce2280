#pragma once

#include "extract/Raster.h"
#include "extract/skeleton/BoundaryDensity.h"
#include "extract/skeleton/MinutiaCandidates.h"

#include <cstdint>

struct AlgorithmParams;

// The minutiae of the final binary image.
// binary: the binary image (0 ridge, 255 white); thinned to a skeleton and repaired in place.
// orientation: the orientation map (codes in bits 0..6, bit 7 = background), same size.
// original: the unprocessed working image for the texture filter, or nullptr (no texture filter).
// quality: the mean foreground coherence e of the image.
// Fills `out` with the minutiae that pass every filter, in row order, then column order. An
// orientation map of another size, or an image less than 5 pixels wide or high (too small to
// hold a minutia), gives none.
void FindMinutiae(Raster& binary, const Raster& orientation, const Raster* original, std::int32_t quality,
                  const AlgorithmParams& params, MinutiaCandidates& out);
