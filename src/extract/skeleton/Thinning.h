#pragma once

#include "extract/Raster.h"

#include <cstdint>

// Thins the black ridges of a binary image (0 ridge) to lines one pixel wide, in place: at most
// maxPasses parallel passes over rows and columns 1..side - 2. A pass judges every black pixel by
// its neighbours as they were when the pass began and whitens it when their pattern is one of
// the deletable ones. A row is looked at again only after a pass that deleted something in it;
// thinning ends after a pass without deletions. Returns the number of passes made.
std::int32_t ThinRidges(Raster& binary, std::int32_t maxPasses);
