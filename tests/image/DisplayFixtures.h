/*
 * Makes synthetic gray images and finds red marks in rendered pictures for the display tests.
 */
#pragma once

#include "image/GIA.h"

#include <QImage>
#include <QRgb>

#include <cstdint>

// A gray image whose pixel (c, r) is value(c, r).
template <class Value>
CGIA MakeImage(std::int32_t width, std::int32_t height, Value value)
{
    CGIA image;
    image.SetSize(width, height);
    const auto rows = image.GetRows();
    for (std::int32_t r = 0; r < height; ++r)
        for (std::int32_t c = 0; c < width; ++c)
            rows[static_cast<std::size_t>(r)][c] = static_cast<std::uint8_t>(value(c, r));
    return image;
}

// Gray, with its three equal channels, and pure green cannot pass for a mark.
inline bool IsMarkRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

inline int CountRed(const QImage& picture, const QRect& area)
{
    int count = 0;
    // Clipping keeps pixel() in range; an empty intersection has right below left, so nothing is
    // counted.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += IsMarkRed(picture.pixel(x, y)) ? 1 : 0;
    return count;
}
