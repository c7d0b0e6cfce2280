#include "extract/PixelOrientation.h"

#include "extract/AlgorithmParams.h"

namespace {
constexpr std::int32_t kWindowSide = 2 * kPixelOrientationRadius + 1;
constexpr std::int32_t kNoFloor = -1;
}

void EstimatePixelOrientation(const Raster& image, const AlgorithmParams& params, Raster& orientation,
                              Raster& coherence, PixelOrientationField& field)
{
    const std::int32_t floor = params.pixelEnergyFloor * kWindowSide * kWindowSide * 2;
    field.Run(image, kPixelOrientationRadius, floor, [&](std::int32_t x, std::int32_t y, OrientationEstimate e) {
        orientation.At(x, y) = e.code;
        coherence.At(x, y) = e.coherence;
    });
}

void EstimatePixelCodes(const Raster& image, Raster& codes, PixelOrientationField& field)
{
    field.Run(image, kPixelOrientationRadius, kNoFloor,
              [&](std::int32_t x, std::int32_t y, OrientationEstimate e) { codes.At(x, y) = e.code; });
}
