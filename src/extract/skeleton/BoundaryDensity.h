#pragma once

#include "extract/Raster.h"

#include <cstdint>

// g: 255 x the share of foreground pixels of the binary image (rows and columns 1..side - 2)
// whose 3 x 3 neighbourhood holds both a black and a white pixel, truncated. Without any such
// foreground pixel there is no boundary to measure and g is 0.
std::uint8_t BoundaryDensity(const Raster& binary, const Raster& orientation);
