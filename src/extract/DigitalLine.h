#pragma once

#include <cstdint>
#include <algorithm>
#include <cstdlib>

// The digital straight line between two pixels: one pixel at a time along the axis with the
// larger difference, with an offset on the other axis kept in hundredths (difference on that
// axis x 100 / difference on the longer axis per step) that moves one pixel when it reaches
// +50 (then minus 100) or -50 (then plus 100).
//
// Calls visit(x, y) for step `first` to step `last` of the walk, step 0 being (x0, y0) and
// step n = max(|dx|, |dy|) the pixel the walk ends on; a visit that returns false stops it.
// Returns false when a visit stopped the walk.
template <typename Visit>
bool WalkDigitalLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t first,
                     std::int32_t last, Visit visit)
{
    const std::int32_t dx = x1 - x0;
    const std::int32_t dy = y1 - y0;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const std::int32_t longer = alongX ? std::abs(dx) : std::abs(dy);
    const std::int32_t step = (alongX ? dx : dy) < 0 ? -1 : 1;
    const std::int32_t increment = longer == 0 ? 0 : (alongX ? dy : dx) * 100 / longer;
    std::int32_t x = x0;
    std::int32_t y = y0;
    std::int32_t offset = 0;
    for (std::int32_t i = 0; i <= last; ++i) {
        if (i > 0) {
            std::int32_t& along = alongX ? x : y;
            std::int32_t& across = alongX ? y : x;
            along += step;
            offset += increment;
            if (offset >= 50) {
                ++across;
                offset -= 100;
            } else if (offset <= -50) {
                --across;
                offset += 100;
            }
        }
        if (i >= first && !visit(x, y))
            return false;
    }
    return true;
}

// Number of steps of the walk from (x0, y0) to (x1, y1).
inline std::int32_t DigitalLineSteps(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    return std::max(std::abs(x1 - x0), std::abs(y1 - y0));
}
