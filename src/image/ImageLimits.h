#pragma once

#include <cstdint>

// Largest picture the system works on, in pixels. Image files whose stored picture (padded
// width x height) is larger are refused before anything is allocated, and an extraction whose
// working image would be larger fails, so no input can ask for gigabytes of rasters.
inline constexpr std::int64_t kMaxImagePixels = 64'000'000;

// Longest side of such a picture. Some working buffers of the extraction hold many bytes per
// column (or row) whatever the other side is, so a picture of one row and millions of columns
// would ask for gigabytes while its area passes; no scanner gives a side near this.
inline constexpr std::int64_t kMaxImageSide = 16'384;

// Whether a picture of that size may be worked on: both sides from 1 to kMaxImageSide and the
// area at most kMaxImagePixels.
constexpr bool WithinImageLimits(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}
