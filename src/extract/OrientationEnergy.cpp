#include "extract/OrientationEnergy.h"

#include <algorithm>
#include <cstdlib>

void RowEnergies(const Raster& image, std::int32_t y, std::int32_t* h, std::int32_t* d1, std::int32_t* v,
                 std::int32_t* d2)
{
    const std::int32_t width = image.Width();
    std::fill_n(h, width, 0);
    std::fill_n(d1, width, 0);
    std::fill_n(v, width, 0);
    std::fill_n(d2, width, 0);
    if (y < 1 || y > image.Height() - 2)
        return;
    const std::uint8_t* up = image.Row(y - 1);
    const std::uint8_t* row = image.Row(y);
    const std::uint8_t* down = image.Row(y + 1);
    for (std::int32_t x = 1; x < width - 1; ++x) {
        const int o = row[x];
        h[x] = std::abs(o - row[x - 1]) + std::abs(o - row[x + 1]);
        d1[x] = std::abs(o - up[x - 1]) + std::abs(o - down[x + 1]);
        v[x] = std::abs(o - up[x]) + std::abs(o - down[x]);
        d2[x] = std::abs(o - up[x + 1]) + std::abs(o - down[x - 1]);
    }
}

OrientationEstimate OrientationFromEnergies(const Energies& e, std::int32_t energyFloor)
{
    // The pair of neighbouring directions with the least energy brackets the ridge direction.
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

    std::int32_t ePlus, eMinus, fPlus, fMinus;
    switch (base) {
    case 45: ePlus = e.v, eMinus = e.d1, fPlus = e.d2, fMinus = e.h; break;
    case 75: ePlus = e.d2, eMinus = e.v, fPlus = e.h, fMinus = e.d1; break;
    case 105: ePlus = e.h, eMinus = e.d2, fPlus = e.d1, fMinus = e.v; break;
    default: ePlus = e.d1, eMinus = e.h, fPlus = e.v, fMinus = e.d2; break;
    }

    const std::int32_t top = std::max({e.h, e.d1, e.v, e.d2});
    const std::int32_t den = ePlus + eMinus + fPlus + fMinus - 4 * top;
    if (den == 0)
        return {kUndefinedCode, 255};
    const std::int32_t shift = 15 * (3 * (fPlus - fMinus) + (ePlus - eMinus)) / den;
    std::int32_t code = base + shift;
    if (code == 120)
        code = 0;

    const bool plusIsLower = ePlus < eMinus;
    std::int32_t lo = plusIsLower ? ePlus : eMinus;
    const std::int32_t opp = plusIsLower ? fMinus : fPlus;
    const std::int32_t c = (15 - std::abs(shift)) * (opp - lo) / 30;
    lo = c > lo ? 0 : lo - c;
    std::int32_t coherence = opp + c == 0 ? 255 : lo * 255 / (opp + c);
    if (energyFloor >= top)
        coherence = 255;
    return {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(coherence)};
}

void PixelOrientationField::Prepare(std::int32_t width, std::int32_t radius)
{
    m_width = width;
    m_ringRows = 2 * radius + 2;
    m_ring.assign(static_cast<std::size_t>(m_ringRows) * 4 * width, 0);
    m_columns.assign(static_cast<std::size_t>(4) * width, 0);
}

void PixelOrientationField::AddRow(const Raster& image, std::int32_t y, std::int32_t sign)
{
    // A row's energies are computed once when it enters the window and kept in the ring until it
    // leaves, so they are never computed twice.
    std::int32_t* slot = m_ring.data() + static_cast<std::size_t>(y % m_ringRows) * 4 * m_width;
    if (sign > 0)
        RowEnergies(image, y, slot, slot + m_width, slot + 2 * m_width, slot + 3 * m_width);
    std::int32_t* c = m_columns.data();
    for (std::int32_t x = 0; x < m_width; ++x) {
        c[4 * x] += sign * slot[x];
        c[4 * x + 1] += sign * slot[m_width + x];
        c[4 * x + 2] += sign * slot[2 * m_width + x];
        c[4 * x + 3] += sign * slot[3 * m_width + x];
    }
}
