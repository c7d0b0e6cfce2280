#include "extract/OrientationEnergy.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The interior pixels of one row; the restrict qualifiers let the compiler vectorize the loop.
void InteriorEnergies(const std::uint8_t* __restrict up, const std::uint8_t* __restrict row,
                      const std::uint8_t* __restrict down, std::int32_t width, std::int32_t* __restrict h,
                      std::int32_t* __restrict d1, std::int32_t* __restrict v, std::int32_t* __restrict d2)
{
    for (std::int32_t x = 1; x < width - 1; ++x) {
        const int o = row[x];
        h[x] = std::abs(o - row[x - 1]) + std::abs(o - row[x + 1]);
        d1[x] = std::abs(o - up[x - 1]) + std::abs(o - down[x + 1]);
        v[x] = std::abs(o - up[x]) + std::abs(o - down[x]);
        d2[x] = std::abs(o - up[x + 1]) + std::abs(o - down[x - 1]);
    }
}

} // namespace

void RowEnergies(const Raster& image, std::int32_t y, std::int32_t* h, std::int32_t* d1, std::int32_t* v,
                 std::int32_t* d2)
{
    const std::int32_t width = image.Width();
    if (y < 1 || y > image.Height() - 2 || width < 3) {
        std::fill_n(h, width, 0);
        std::fill_n(d1, width, 0);
        std::fill_n(v, width, 0);
        std::fill_n(d2, width, 0);
        return;
    }
    for (std::int32_t* plane : {h, d1, v, d2})
        plane[0] = plane[width - 1] = 0;
    InteriorEnergies(image.Row(y - 1), image.Row(y), image.Row(y + 1), width, h, d1, v, d2);
}

namespace {

// The pair of neighbouring directions with the least energy brackets the ridge direction: E+
// and E- are its members at +-22.5 degrees from the base code, F+ and F- the others.
struct Bracket {
    std::int32_t base, ePlus, eMinus, fPlus, fMinus, top, den;
};

Bracket BracketOf(const Energies& e)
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
std::int32_t Quotient(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<double>(a) / b);
}

std::int32_t ShiftOf(const Bracket& b)
{
    return Quotient(15 * (3 * (b.fPlus - b.fMinus) + (b.ePlus - b.eMinus)), b.den);
}

std::uint8_t CodeOf(const Bracket& b, std::int32_t shift)
{
    const std::int32_t code = b.base + shift;
    return static_cast<std::uint8_t>(code == 120 ? 0 : code);
}

} // namespace

OrientationEstimate OrientationFromEnergies(const Energies& e, std::int32_t energyFloor)
{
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

std::uint8_t OrientationCodeFromEnergies(const Energies& e)
{
    const Bracket b = BracketOf(e);
    return b.den == 0 ? kUndefinedCode : CodeOf(b, ShiftOf(b));
}

void PixelOrientationField::Prepare(std::int32_t width, std::int32_t radius)
{
    m_width = width;
    m_ringRows = 2 * radius + 2;
    // Ring rows are written when their row enters the window, so only the sums start at zero.
    m_ring.resize(static_cast<std::size_t>(m_ringRows) * kChannels * width);
    m_columns.assign(static_cast<std::size_t>(kChannels) * width, 0);
}

void PixelOrientationField::AddRow(const Raster& image, std::int32_t y, std::int32_t sign)
{
    // A row's energies are computed once when it enters the window and kept in the ring until it
    // leaves, so they are never computed twice.
    std::int32_t* slot = m_ring.data() + static_cast<std::size_t>(y % m_ringRows) * kChannels * m_width;
    if (sign > 0)
        RowEnergies(image, y, slot, slot + m_width, slot + 2 * m_width, slot + 3 * m_width);
    std::int32_t* columns = m_columns.data();
    const std::int32_t n = kChannels * m_width;
    if (sign > 0)
        for (std::int32_t i = 0; i < n; ++i)
            columns[i] += slot[i];
    else
        for (std::int32_t i = 0; i < n; ++i)
            columns[i] -= slot[i];
}
