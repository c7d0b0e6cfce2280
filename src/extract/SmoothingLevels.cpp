/*
 * Smooths an image along its ridge directions, either for a fixed number of passes or for a number
 * chosen per pixel. In the second case AssignSmoothingLevels must run first, since SmoothByLevels
 * follows the codes and uses up the levels it stores.
 */
#include "extract/SmoothingLevels.h"

#include "extract/AlgorithmParams.h"
#include "extract/PixelOrientation.h"
#include "extract/Segmentation.h"
#include "extract/smoothing/DirectionalSmoothing.h"

#include <algorithm>

void SmoothReoriented(Raster& image, std::int32_t passes, Raster& codes, PixelOrientationField& field,
                      SmoothingWorkspace& smoothing)
{
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        EstimatePixelCodes(image, codes, field);
        SmoothDirectionally(image, codes, nullptr, smoothing);
    }
}

std::int32_t SmoothingLevel(std::int32_t coherence, const AlgorithmParams& params)
{
    const std::int32_t high = params.levelCoherenceHigh;
    const std::int32_t low = params.levelCoherenceLow;
    const std::int32_t span = high - low;
    // Limits that do not rise leave no room between them: only the base passes.
    if (span <= 0)
        return std::clamp(params.levelBase, 0, kMaxSmoothingLevel);
    std::int32_t k = std::max(std::min(coherence, high) - low, 0) * params.levelSpan;
    std::int32_t level = std::clamp(params.levelBase, 0, kMaxSmoothingLevel);
    // Divides by repeated subtraction, stopping at the cap. With limits 20 and 60, a levelSpan of
    // 3 and coherence 50, k starts at 90 and drops to 50, then 10, which is below 20: two levels
    // are added.
    while (k >= span / 2 && level < kMaxSmoothingLevel) {
        k -= span;
        ++level;
    }
    return level;
}

void AssignSmoothingLevels(const Raster& image, const AlgorithmParams& params, const SingularSet& points,
                           Raster& orientation, Raster& levels, PixelOrientationField& field)
{
    field.Run(image, kPixelOrientationRadius, [&](std::int32_t x, std::int32_t y, const Energies& energies) {
        const OrientationEstimate e = OrientationFromEnergies(energies, kNoEnergyFloor);
        std::uint8_t& o = orientation.At(x, y);
        o = static_cast<std::uint8_t>((o & kBackgroundBit) | e.code);
        std::uint8_t& l = levels.At(x, y);
        // Clearing first leaves background pixels and those near a singular point at level 0,
        // while the upper bits survive.
        l &= static_cast<std::uint8_t>(~kSmoothingLevelMask);
        if ((o & kBackgroundBit) == 0 && !NearSingularPoint(points, x, y))
            l |= static_cast<std::uint8_t>(SmoothingLevel(e.coherence, params));
    });
}

void SmoothByLevels(Raster& image, const Raster& orientation, Raster& levels, SmoothingWorkspace& smoothing)
{
    while (SmoothDirectionally(image, orientation, &levels, smoothing) > 0) {
        // Only nonzero levels are decremented, so the subtraction never borrows from the upper
        // bits.
        for (std::uint8_t& l : levels.Bytes())
            if (l & kSmoothingLevelMask)
                --l;
    }
}
