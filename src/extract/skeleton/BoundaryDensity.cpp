/*
 * Measures how much of the foreground lies on black-white transitions, using 3 x 3 sums built from
 * column sums that are reused from pixel to pixel.
 */
#include "extract/skeleton/BoundaryDensity.h"

namespace {
// A 3 x 3 sum strictly between all black (0) and all white (9 x 255): both kinds present.
constexpr std::int32_t kMixedSumLow = 9;
constexpr std::int32_t kMixedSumHigh = 2286;
} // namespace

std::uint8_t BoundaryDensity(const Raster& binary, const Raster& orientation)
{
    const std::int32_t w = binary.Width();
    const std::int32_t h = binary.Height();
    if (w < 3 || h < 3 || orientation.Width() != w || orientation.Height() != h)
        return 0;
    std::int64_t mixed = 0;
    std::int64_t foreground = 0;
    for (std::int32_t y = 1; y <= h - 2; ++y) {
        const std::uint8_t* up = binary.Row(y - 1);
        const std::uint8_t* mid = binary.Row(y);
        const std::uint8_t* down = binary.Row(y + 1);
        const std::uint8_t* codes = orientation.Row(y);
        // Column sums of the three rows, slid along the row.
        std::int32_t left = up[0] + mid[0] + down[0];
        std::int32_t centre = up[1] + mid[1] + down[1];
        for (std::int32_t x = 1; x <= w - 2; ++x) {
            const std::int32_t right = up[x + 1] + mid[x + 1] + down[x + 1];
            if (!(codes[x] & kBackgroundBit)) {
                const std::int32_t sum = left + centre + right;
                ++foreground;
                // With pixels of 0 and 255, a single white one gives 255 and a single black one
                // 2040, both within the limits.
                if (sum >= kMixedSumLow && sum <= kMixedSumHigh)
                    ++mixed;
            }
            left = centre;
            centre = right;
        }
    }
    // Since mixed never exceeds foreground, the quotient fits a byte: 50 mixed of 120 gives 12750
    // / 120, truncated to 106. The zero test prevents a division by zero.
    return foreground == 0 ? 0 : static_cast<std::uint8_t>(mixed * 255 / foreground);
}
