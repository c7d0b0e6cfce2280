#pragma once

#include "extract/Raster.h"

#include <string_view>

// Receives the rasters of the extraction stages by stable names, for a developer or a test to
// look at: "resampled", "normalized", "orientation" (codes 0..119, 127 undefined), "coherence",
// "foreground" (255 foreground, 0 background), "smoothed", "binary", "skeleton".
class IExtractionTrace {
public:
    virtual ~IExtractionTrace() = default;
    virtual void Stage(std::string_view name, const Raster& raster) = 0;
};
