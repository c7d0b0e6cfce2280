#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A colour picture of the installation (the hand pictures of the enrolment wizard), as its
// 24-bit Windows bitmap file stores it: rows bottom first, three bytes blue, green, red per
// pixel, without the padding of the file.
struct RgbBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bgr; // height rows of width * 3 bytes, the bottom row first

    // The pixel at column x of stored row y (row 0 is the bottom one), as 0xRRGGBB.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const;
};

// The one form these files take: a 14-byte file header, a 40-byte information header whose bit
// count is 24 (no compression, a positive height), and rows padded to 4 bytes from the file
// header's pixel offset. False (and `out` empty) for anything else, or when the rows run past the
// end of the bytes.
bool ReadRgbBitmap(std::span<const std::uint8_t> bytes, RgbBitmap& out);

// The same picture as file bytes, in that form.
std::vector<std::uint8_t> WriteRgbBitmap(const RgbBitmap& picture);
