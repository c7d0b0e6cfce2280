#pragma once

#include <array>
#include <cstdint>
#include <span>

// The upward shift of each of the 360 columns in the last step of the correction, which undoes
// the bend of the scanner's optics.
const std::array<std::uint8_t, 360>& CorrectionShifts();

// The taper's growth per row, starting from 1.0 on row 0, and the vertical stretch's factor,
// starting from 0.65 on output row 0; both accumulate row by row.
inline constexpr double kTaperStep = 0.00035234621124191677;
inline constexpr double kStretchStart = 0.65;
inline constexpr double kStretchStep = 0.0004575;

// The horizontal taper of one 360-pixel row with factor k: pixel 180 +- j takes pixel
// 180 +- trunc(j * k), or 0 when that falls beyond the row; column 0 stays.
void TaperRow(std::span<std::uint8_t> row, double k);
