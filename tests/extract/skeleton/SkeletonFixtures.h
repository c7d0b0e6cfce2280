#pragma once

#include "extract/Raster.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Small drawn rasters for the skeleton tests: '#' is a ridge pixel (0), anything else white.

inline Raster WhiteRaster(std::int32_t w, std::int32_t h)
{
    Raster r(w, h);
    for (auto& b : r.Bytes())
        b = kWhite;
    return r;
}

inline Raster Picture(std::initializer_list<std::string_view> rows)
{
    const auto h = static_cast<std::int32_t>(rows.size());
    const auto w = h == 0 ? 0 : static_cast<std::int32_t>(rows.begin()->size());
    Raster r = WhiteRaster(w, h);
    std::int32_t y = 0;
    for (const std::string_view row : rows) {
        for (std::int32_t x = 0; x < w; ++x)
            if (row[static_cast<std::size_t>(x)] == '#')
                r.At(x, y) = kBlack;
        ++y;
    }
    return r;
}

inline std::vector<std::string> Render(const Raster& r)
{
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < r.Height(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < r.Width(); ++x)
            row += r.At(x, y) == kBlack ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Pixels (x, y) = (x0 + i * dx, y0 + i * dy) for i = 0..length - 1: straight, diagonal or
// knight-free runs only, so every drawn pixel is known exactly.
inline void DrawRun(Raster& r, std::int32_t x0, std::int32_t y0, std::int32_t dx, std::int32_t dy,
                    std::int32_t length, std::uint8_t value = kBlack)
{
    for (std::int32_t i = 0; i < length; ++i)
        r.At(x0 + i * dx, y0 + i * dy) = value;
}

// An orientation map of one code everywhere, all foreground.
inline Raster UniformOrientation(std::int32_t w, std::int32_t h, std::uint8_t code = 0)
{
    Raster r(w, h);
    for (auto& b : r.Bytes())
        b = code;
    return r;
}

inline std::int32_t BlackCount(const Raster& r)
{
    std::int32_t n = 0;
    for (const auto b : r.Bytes())
        n += b == kBlack ? 1 : 0;
    return n;
}
