#include "extract/skeleton/SkeletonTrace.h"

namespace {

constexpr std::array<std::int32_t, 8> kTracePriority{0, 2, 4, 6, 1, 3, 5, 7}; // N, E, S, W, NE, SE, SW, NW

constexpr std::array<std::uint8_t, 256> MakeCrossingNumbers()
{
    std::array<std::uint8_t, 256> table{};
    for (std::int32_t pattern = 0; pattern < 256; ++pattern) {
        std::uint8_t changes = 0;
        for (std::int32_t i = 0; i < 8; ++i) {
            const bool black = (pattern >> i) & 1;
            const bool nextBlack = (pattern >> ((i + 1) % 8)) & 1;
            if (!black && nextBlack)
                ++changes;
        }
        table[static_cast<std::size_t>(pattern)] = changes;
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kCrossingNumbers = MakeCrossingNumbers();

} // namespace

std::uint8_t NeighbourPattern(const Raster& skeleton, std::int32_t x, std::int32_t y)
{
    std::uint32_t pattern = 0;
    if (x >= 1 && y >= 1 && x <= skeleton.Width() - 2 && y <= skeleton.Height() - 2) {
        const std::uint8_t* up = skeleton.Row(y - 1);
        const std::uint8_t* mid = skeleton.Row(y);
        const std::uint8_t* down = skeleton.Row(y + 1);
        pattern = (up[x] == kBlack ? 1u : 0u) | (up[x + 1] == kBlack ? 2u : 0u) |
                  (mid[x + 1] == kBlack ? 4u : 0u) | (down[x + 1] == kBlack ? 8u : 0u) |
                  (down[x] == kBlack ? 16u : 0u) | (down[x - 1] == kBlack ? 32u : 0u) |
                  (mid[x - 1] == kBlack ? 64u : 0u) | (up[x - 1] == kBlack ? 128u : 0u);
    } else {
        for (std::int32_t i = 0; i < 8; ++i)
            if (IsBlack(skeleton, x + kNeighbourDx[static_cast<std::size_t>(i)],
                        y + kNeighbourDy[static_cast<std::size_t>(i)]))
                pattern |= 1u << i;
    }
    return static_cast<std::uint8_t>(pattern);
}

std::int32_t CrossingNumberOf(std::uint8_t pattern)
{
    return kCrossingNumbers[pattern];
}

bool NextTracePixel(const Raster& skeleton, SkeletonPoint from, SkeletonPoint& next)
{
    for (const std::int32_t i : kTracePriority) {
        const SkeletonPoint p{from.x + kNeighbourDx[static_cast<std::size_t>(i)],
                              from.y + kNeighbourDy[static_cast<std::size_t>(i)]};
        if (IsBlack(skeleton, p)) {
            next = p;
            return true;
        }
    }
    return false;
}

void SideNeighbours::Hide(Raster& skeleton, SkeletonPoint junction, SkeletonPoint first)
{
    m_count = 0;
    std::array<SkeletonPoint, 2> sides;
    if (first.x == junction.x)
        sides = {SkeletonPoint{first.x - 1, first.y}, SkeletonPoint{first.x + 1, first.y}};
    else if (first.y == junction.y)
        sides = {SkeletonPoint{first.x, first.y - 1}, SkeletonPoint{first.x, first.y + 1}};
    else
        return;
    for (const SkeletonPoint p : sides) {
        if (!skeleton.Contains(p.x, p.y))
            continue;
        m_points[static_cast<std::size_t>(m_count)] = p;
        m_values[static_cast<std::size_t>(m_count)] = skeleton.At(p.x, p.y);
        ++m_count;
        skeleton.At(p.x, p.y) = kWhite;
    }
}

void SideNeighbours::Restore(Raster& skeleton)
{
    for (std::int32_t i = 0; i < m_count; ++i) {
        const SkeletonPoint p = m_points[static_cast<std::size_t>(i)];
        skeleton.At(p.x, p.y) = m_values[static_cast<std::size_t>(i)];
    }
    m_count = 0;
}
