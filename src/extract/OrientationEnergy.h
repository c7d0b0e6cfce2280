#pragma once

#include "extract/Raster.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Ridge orientation from four directional energies. For a pixel o and its eight neighbours:
// H = |o - left| + |o - right| (code 0), D1 = upper-left/lower-right (code 30),
// V = upper/lower (code 60), D2 = upper-right/lower-left (code 90). Only pixels with all eight
// neighbours inside the image have energies.

struct Energies {
    std::int32_t h = 0, d1 = 0, v = 0, d2 = 0;
};

struct OrientationEstimate {
    std::uint8_t code = 0;      // 0..119, or 127 when undefined
    std::uint8_t coherence = 0; // about 255 x smallest / largest energy; 255 = no usable orientation
};

inline constexpr std::uint8_t kUndefinedCode = 127;
inline constexpr std::int32_t kDiagonalWeightPercent = 71;
inline constexpr std::int32_t kNoEnergyFloor = -1;

// The four energies of every pixel of row y (zero for pixels without all eight neighbours),
// written to h, d1, v, d2 (each `width` entries).
void RowEnergies(const Raster& image, std::int32_t y, std::int32_t* h, std::int32_t* d1, std::int32_t* v,
                 std::int32_t* d2);

// The orientation step on energies already scaled (diagonals x 71 / 100, and the block mean).
// `energyFloor`: when it is at least the largest energy the coherence becomes 255; pass a
// negative floor to skip that test.
OrientationEstimate OrientationFromEnergies(const Energies& e, std::int32_t energyFloor);
// The code alone, as OrientationFromEnergies gives it.
std::uint8_t OrientationCodeFromEnergies(const Energies& e);

// The summed energies of every pixel's clipped (2r + 1)^2 window, in pixel form (the diagonal
// sums x 71 / 100, no division by the pixel count). Reusable buffers live in the object.
class PixelOrientationField {
public:
    // Calls emit(x, y, energies) for every pixel in row order.
    template <typename Emit>
    void Run(const Raster& image, std::int32_t radius, Emit emit);

private:
    enum Channel { kH, kD1, kV, kD2, kChannels };

    void Prepare(std::int32_t width, std::int32_t radius);
    void AddRow(const Raster& image, std::int32_t y, std::int32_t sign);
    std::int32_t* Columns(Channel c) { return m_columns.data() + static_cast<std::size_t>(c) * m_width; }

    std::int32_t m_width = 0;
    std::int32_t m_ringRows = 0;
    std::vector<std::int32_t> m_ring;    // energies of the rows inside the window, 4 planes of width each
    std::vector<std::int32_t> m_columns; // column sums, 4 planes of width
};

template <typename Emit>
void PixelOrientationField::Run(const Raster& image, std::int32_t radius, Emit emit)
{
    const std::int32_t width = image.Width();
    const std::int32_t height = image.Height();
    if (width <= 0 || height <= 0)
        return;
    Prepare(width, radius);
    for (std::int32_t y = 0; y <= std::min(radius, height - 1); ++y)
        AddRow(image, y, 1);
    const std::int32_t* ch = Columns(kH);
    const std::int32_t* cd1 = Columns(kD1);
    const std::int32_t* cv = Columns(kV);
    const std::int32_t* cd2 = Columns(kD2);
    for (std::int32_t y = 0; y < height; ++y) {
        if (y > 0) {
            if (y - radius - 1 >= 0)
                AddRow(image, y - radius - 1, -1);
            if (y + radius < height)
                AddRow(image, y + radius, 1);
        }
        Energies sum;
        for (std::int32_t x = 0; x <= std::min(radius, width - 1); ++x) {
            sum.h += ch[x];
            sum.d1 += cd1[x];
            sum.v += cv[x];
            sum.d2 += cd2[x];
        }
        for (std::int32_t x = 0; x < width; ++x) {
            if (x > 0) {
                if (const std::int32_t in = x + radius; in < width) {
                    sum.h += ch[in];
                    sum.d1 += cd1[in];
                    sum.v += cv[in];
                    sum.d2 += cd2[in];
                }
                if (const std::int32_t out = x - radius - 1; out >= 0) {
                    sum.h -= ch[out];
                    sum.d1 -= cd1[out];
                    sum.v -= cv[out];
                    sum.d2 -= cd2[out];
                }
            }
            emit(x, y, Energies{sum.h, sum.d1 * kDiagonalWeightPercent / 100, sum.v,
                                sum.d2 * kDiagonalWeightPercent / 100});
        }
    }
}
