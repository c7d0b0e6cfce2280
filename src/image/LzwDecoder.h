#pragma once

#include <cstdint>
#include <span>

// Decodes TIFF LZW data (9- to 12-bit codes, most significant bit first, Clear 256,
// EndOfInformation 257, code width growing one code early) into `output`. Decoding stops as
// soon as `output` is full. False when the data does not start with Clear, holds a code the
// table does not have yet, or ends (or says EndOfInformation) before `output` is full.
bool DecodeLzw(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);
