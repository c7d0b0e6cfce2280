#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Decodes one row of TIFF PackBits data starting at `position` in `input` and advances
// `position` past the data the row used. A run that goes past the end of the row is cut there
// (the rest of a literal run is skipped so the next row starts where the writer meant it to).
// False when the input ends before the row is full.
bool DecodePackBitsRow(std::span<const std::uint8_t> input, std::size_t& position,
                       std::span<std::uint8_t> row);
