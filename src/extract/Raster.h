#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A width x height byte raster of the extractor, rows following each other with no gap. Pixel
// (x, y) is column x of row y, row 0 on top. Obtained zero-filled.
class Raster {
public:
    Raster() = default;
    Raster(std::int32_t width, std::int32_t height)
        : m_width(width), m_height(height), m_bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    {
    }

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    bool Contains(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    std::uint8_t* Row(std::int32_t y) { return m_bytes.data() + static_cast<std::ptrdiff_t>(y) * m_width; }
    const std::uint8_t* Row(std::int32_t y) const { return m_bytes.data() + static_cast<std::ptrdiff_t>(y) * m_width; }
    std::uint8_t& At(std::int32_t x, std::int32_t y) { return Row(y)[x]; }
    std::uint8_t At(std::int32_t x, std::int32_t y) const { return Row(y)[x]; }

    std::span<std::uint8_t> Bytes() { return m_bytes; }
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<std::uint8_t> m_bytes;
};

// Bits of an orientation-map pixel: the code in bits 0..6, bit 7 for a background pixel.
inline constexpr std::uint8_t kBackgroundBit = 0x80;
inline constexpr std::uint8_t kCodeMask = 0x7F;

inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kWhite = 255;
