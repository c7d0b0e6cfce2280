#pragma once

#include "image/ByteMatrix.h"

#include <cstdint>
#include <span>

// The gray-level fingerprint image: one byte per pixel, 0 black, 255 white, row 0 on top.
// A row holds exactly `width` bytes and the rows follow each other in one block.
class CGIA {
public:
    // Sets the size and clears every pixel to 0, even when the size is unchanged. A zero or
    // negative dimension, or storage that cannot be obtained, leaves the image empty.
    bool SetSize(std::int32_t width, std::int32_t height);
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }

    // pixel (c, r) is GetRows()[r][c]; empty for an empty image.
    std::span<std::uint8_t* const> GetRows() const { return m_pixels.Rows(); }
    std::span<std::uint8_t> Pixels() { return m_pixels.Bytes(); }
    std::span<const std::uint8_t> Pixels() const { return m_pixels.Bytes(); }

    // Gives the destination this image's size (when it differs) and copies every pixel.
    bool CopyTo(CGIA* destination) const;
    // Takes the source's size when it differs (pixels cleared); keeps the pixels otherwise.
    void SetSizeLike(const CGIA& source);

    void Normalize();
    void Invert();

private:
    CByteMatrix m_pixels;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};
