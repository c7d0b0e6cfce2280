/*
 * Turns the summed energies around each pixel into an orientation code, with or without a
 * coherence value.
 */
#include "extract/PixelOrientation.h"

#include "extract/AlgorithmParams.h"

namespace {
constexpr std::int32_t kWindowSide = 2 * kPixelOrientationRadius + 1;
}

void EstimatePixelOrientation(const Raster& image, const AlgorithmParams& params, Raster& orientation,
                              Raster& coherence, PixelOrientationField& field)
{
    // A summed energy holds two differences per window pixel, so the floor is scaled by 625 * 2: a
    // parameter of 1 becomes 1250. It is not reduced where the window is clipped.
    const std::int32_t floor = params.pixelEnergyFloor * kWindowSide * kWindowSide * 2;
    field.Run(image, kPixelOrientationRadius, [&](std::int32_t x, std::int32_t y, const Energies& energies) {
        const OrientationEstimate e = OrientationFromEnergies(energies, floor);
        orientation.At(x, y) = e.code;
        coherence.At(x, y) = e.coherence;
    });
}

void EstimatePixelCodes(const Raster& image, Raster& codes, PixelOrientationField& field)
{
    field.Run(image, kPixelOrientationRadius, [&](std::int32_t x, std::int32_t y, const Energies& energies) {
        codes.At(x, y) = OrientationCodeFromEnergies(energies);
    });
}
