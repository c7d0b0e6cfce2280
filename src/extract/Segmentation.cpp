/*
 * Splits the orientation map into foreground and background by counting coherent pixels around
 * each pixel, and averages the foreground coherence into one quality value. The singular points
 * must be located first, because pixels close to them count as foreground whatever their
 * coherence.
 */
#include "extract/Segmentation.h"

#include "extract/AlgorithmParams.h"

namespace {
// Half of the 33 x 33 window, kept fixed where the window is clipped at the border.
constexpr std::int32_t kForegroundCount = 544;

// A row of the coherence raster seen as 1 for a coherent pixel, 0 otherwise.
struct CoherentRow {
    const std::uint8_t* row;
    std::uint8_t limit;
    std::int32_t operator[](std::int32_t x) const { return row[x] < limit ? 1 : 0; }
};
} // namespace

bool NearSingularPoint(const SingularSet& points, std::int32_t x, std::int32_t y)
{
    for (std::int32_t k = 0; k < points.count; ++k) {
        const std::int32_t dx = x - points.x[k];
        const std::int32_t dy = y - points.y[k];
        if (dx * dx + dy * dy < kSingularRadius * kSingularRadius)
            return true;
    }
    return false;
}

std::int32_t SegmentForeground(const Raster& coherence, const SingularSet& points, const AlgorithmParams& params,
                               Raster& orientation, WindowSums& sums)
{
    const std::uint8_t limit = params.foregroundCoherenceLimit;
    std::int64_t coherenceSum = 0;
    std::int64_t foreground = 0;
    sums.Run(
        coherence.Width(), coherence.Height(), kSegmentationRadius,
        [&](std::int32_t y) { return CoherentRow{coherence.Row(y), limit}; },
        [&](std::int32_t x, std::int32_t y, std::int32_t coherent, std::int32_t) {
            // A full window has 1089 pixels, but at an image corner only 17 x 17 = 289 remain.
            // That cannot exceed 544, so a corner pixel is background unless a singular point is
            // near.
            if (coherent > kForegroundCount || NearSingularPoint(points, x, y)) {
                coherenceSum += coherence.At(x, y);
                ++foreground;
            } else {
                // Only the top bit is set, so the code stays readable through kCodeMask. The bit
                // is never cleared here; the map must arrive with it clear.
                orientation.At(x, y) |= kBackgroundBit;
            }
        });
    return foreground == 0 ? kNoForegroundQuality : static_cast<std::int32_t>(coherenceSum / foreground);
}
