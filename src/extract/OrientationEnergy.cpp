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
