#pragma once

#include <array>
#include <cstdint>

// The upward shift of each of the 360 columns in the last step of the correction, which undoes
// the bend of the scanner's optics.
const std::array<std::uint8_t, 360>& CorrectionShifts();
