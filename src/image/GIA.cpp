#include "image/GIA.h"

#include <algorithm>

bool CGIA::SetSize(std::int32_t width, std::int32_t height)
{
    // Resize keeps the block for an unchanged size; the pixels are cleared here either way.
    if (!m_pixels.Resize(height, width) || m_pixels.IsEmpty()) {
        m_pixels.Clear();
        m_width = 0;
        m_height = 0;
        return true;
    }
    std::ranges::fill(m_pixels.Bytes(), std::uint8_t{0});
    m_width = width;
    m_height = height;
    return true;
}

bool CGIA::CopyTo(CGIA* destination) const
{
    if (destination == nullptr)
        return false;
    if (destination == this)
        return true;
    if (destination->m_width != m_width || destination->m_height != m_height)
        destination->SetSize(m_width, m_height);
    std::ranges::copy(m_pixels.Bytes(), destination->m_pixels.Bytes().begin());
    return true;
}

void CGIA::SetSizeLike(const CGIA& source)
{
    if (m_width != source.m_width || m_height != source.m_height)
        SetSize(source.m_width, source.m_height);
}

void CGIA::Normalize()
{
    int min = 300;
    int max = 0;
    for (const std::uint8_t p : m_pixels.Bytes()) {
        min = std::min<int>(min, p);
        max = std::max<int>(max, p);
    }
    if (min > max)
        return; // empty image: no pixel to stretch
    // A single-precision scale 255 / (max - min), each product truncated. The largest value is
    // set to 255 itself: for 32 spans (7, 14, 28 ...) its product lies just below 255, and the
    // stretch is meant to reach white.
    const float scale = max == min ? 1.0f : 255.0f / static_cast<float>(max - min);
    for (std::uint8_t& p : m_pixels.Bytes()) {
        const bool top = p == max && max != min;
        p = top ? std::uint8_t{255} : static_cast<std::uint8_t>(static_cast<float>(p - min) * scale);
    }
}

void CGIA::Invert()
{
    for (std::uint8_t& p : m_pixels.Bytes())
        p = static_cast<std::uint8_t>(255 - p);
}
