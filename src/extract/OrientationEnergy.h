#pragma once

#include "extract/Raster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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
// negative floor to skip that test. OrientationCodeFromEnergies gives the code alone. Inline:
// they run once per pixel in several passes.
namespace orientation_detail {

// The pair of neighbouring directions with the least energy brackets the ridge direction: E+
// and E- are its members at +-22.5 degrees from the base code, F+ and F- the others.
struct Bracket {
    std::int32_t base, ePlus, eMinus, fPlus, fMinus, top, den;
};

inline Bracket BracketOf(const Energies& e)
{
    std::int32_t base = 45;
    std::int32_t pair = e.d1 + e.v;
    if (e.v + e.d2 < pair) {
        base = 75;
        pair = e.v + e.d2;
    }
    if (e.h + e.d2 < pair) {
        base = 105;
        pair = e.h + e.d2;
    }
    if (e.h + e.d1 < pair)
        base = 15;
    Bracket b{};
    b.base = base;
    switch (base) {
    case 45: b.ePlus = e.v, b.eMinus = e.d1, b.fPlus = e.d2, b.fMinus = e.h; break;
    case 75: b.ePlus = e.d2, b.eMinus = e.v, b.fPlus = e.h, b.fMinus = e.d1; break;
    case 105: b.ePlus = e.h, b.eMinus = e.d2, b.fPlus = e.d1, b.fMinus = e.v; break;
    default: b.ePlus = e.d1, b.eMinus = e.h, b.fPlus = e.v, b.fMinus = e.d2; break;
    }
    b.top = std::max({e.h, e.d1, e.v, e.d2});
    b.den = b.ePlus + b.eMinus + b.fPlus + b.fMinus - 4 * b.top;
    return b;
}

// a / b truncated toward zero, as the integer division gives it. A double quotient of two 32-bit
// integers truncates to the same value (a quotient that is not whole lies at least 1/|b| from
// the next whole number, far beyond the rounding error) and divides much faster here.
inline std::int32_t Quotient(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<double>(a) / b);
}

inline std::int32_t ShiftOf(const Bracket& b)
{
    return Quotient(15 * (3 * (b.fPlus - b.fMinus) + (b.ePlus - b.eMinus)), b.den);
}

inline std::uint8_t CodeOf(const Bracket& b, std::int32_t shift)
{
    const std::int32_t code = b.base + shift;
    return static_cast<std::uint8_t>(code == 120 ? 0 : code);
}

} // namespace orientation_detail

inline OrientationEstimate OrientationFromEnergies(const Energies& e, std::int32_t energyFloor)
{
    using namespace orientation_detail;
    const Bracket b = BracketOf(e);
    if (b.den == 0)
        return {kUndefinedCode, 255};
    const std::int32_t shift = ShiftOf(b);
    const bool plusIsLower = b.ePlus < b.eMinus;
    std::int32_t lo = plusIsLower ? b.ePlus : b.eMinus;
    const std::int32_t opp = plusIsLower ? b.fMinus : b.fPlus;
    const std::int32_t c = (15 - std::abs(shift)) * (opp - lo) / 30;
    lo = c > lo ? 0 : lo - c;
    std::int32_t coherence = opp + c == 0 ? 255 : Quotient(lo * 255, opp + c);
    if (energyFloor >= b.top)
        coherence = 255;
    return {CodeOf(b, shift), static_cast<std::uint8_t>(coherence)};
}

inline std::uint8_t OrientationCodeFromEnergies(const Energies& e)
{
    using namespace orientation_detail;
    const Bracket b = BracketOf(e);
    return b.den == 0 ? kUndefinedCode : CodeOf(b, ShiftOf(b));
}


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
