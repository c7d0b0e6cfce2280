#pragma once

#include <cstdint>

// Largest picture the system works on, in pixels. Image files whose stored picture (padded
// width x height) is larger are refused before anything is allocated, and an extraction whose
// working image would be larger fails, so no input can ask for gigabytes of rasters.
inline constexpr std::int64_t kMaxImagePixels = 64'000'000;
