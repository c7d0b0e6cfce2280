#pragma once

#include "extract/Raster.h"
#include "extract/skeleton/MinutiaCandidates.h"
#include "extract/skeleton/SkeletonTrace.h"

#include <cstdint>

// Angle of a ridge ending whose ridge runs straight for fewer than 20 pixels, and of a
// bifurcation whose branches give no clear pair.
inline constexpr std::int32_t kAngleUnclear = -20;
// Angle of a bifurcation with a branch shorter than 10 pixels.
inline constexpr std::int32_t kAngleShortBranch = -666;

// Direction from the ridge body out through the ending at `at`: from the pixel 20 steps back
// along the ridge toward the ending. kAngleUnclear when the ridge ends, branches or reaches the
// image border before that. The skeleton is left as it was.
std::int32_t EndingAngle(Raster& skeleton, SkeletonPoint at);

// Bisector of the two branches of the bifurcation at `at` closest in angle, pointing from them
// toward the junction; may be 360. kAngleShortBranch or kAngleUnclear when there is no such
// direction. The skeleton is left as it was.
std::int32_t BifurcationAngle(Raster& skeleton, SkeletonPoint at);

// The bisector of two directions p and q (0..359), from the side of the smaller gap.
std::int32_t Bisector(std::int32_t p, std::int32_t q);

// 255 x the mean circular difference between the orientation code at (x, y) and the defined
// codes of the 21 x 21 window around it (clipped), in units of 60 code steps; 0 when the code at
// (x, y) is undefined.
std::int32_t OrientationDeviation(const Raster& orientation, std::int32_t x, std::int32_t y);

// Appends the endings and bifurcations of the skeleton's foreground (rows and columns
// 2..side - 3), in row order, to `out` until it is full. `orientation` must have the
// skeleton's size.
void DetectMinutiae(Raster& skeleton, const Raster& orientation, MinutiaCandidates& out);
