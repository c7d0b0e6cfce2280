#pragma once

#include "extract/Raster.h"

// Joins facing ridge endings of the skeleton (0 ridge) by a digital line: for every foreground
// ending in row order, the first ending within 15 pixels that lies in the direction it points
// to, points back at it and is reachable over white pixels. Both ridges must run straight for
// more than 3 pixels. `orientation` (bit 7 = background) must have the skeleton's size.
void BridgeGaps(Raster& skeleton, const Raster& orientation);
