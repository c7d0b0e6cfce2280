#pragma once

#include "extract/Raster.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The skeleton is a binary raster, 0 = ridge (black), anything else white. Every rule that walks
// it reads pixels outside the raster as white, so neither a trace nor a crossing number ever
// leaves the raster, whatever the image holds near its border.

struct SkeletonPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const SkeletonPoint&) const = default;
};

// The eight neighbours in their circular order N, NE, E, SE, S, SW, W, NW (N is the previous row).
inline constexpr std::array<std::int32_t, 8> kNeighbourDx{0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr std::array<std::int32_t, 8> kNeighbourDy{-1, -1, 0, 1, 1, 1, 0, -1};

inline bool IsBlack(const Raster& skeleton, std::int32_t x, std::int32_t y)
{
    return skeleton.Contains(x, y) && skeleton.At(x, y) == kBlack;
}
inline bool IsBlack(const Raster& skeleton, SkeletonPoint p)
{
    return IsBlack(skeleton, p.x, p.y);
}

// Inside with all eight neighbours inside too.
inline bool IsStrictlyInside(const Raster& raster, SkeletonPoint p)
{
    return p.x >= 1 && p.y >= 1 && p.x <= raster.Width() - 2 && p.y <= raster.Height() - 2;
}

inline void Paint(Raster& skeleton, SkeletonPoint p, std::uint8_t value)
{
    if (skeleton.Contains(p.x, p.y))
        skeleton.At(p.x, p.y) = value;
}

// Bit i set when neighbour i of the circular order is black (bit 0 = N ... bit 7 = NW).
std::uint8_t NeighbourPattern(const Raster& skeleton, std::int32_t x, std::int32_t y);

// White-to-black changes going once around the neighbours and back to N: 0 isolated pixel or
// dead end, 1 line end, 2 line interior, 3 three-way junction.
std::int32_t CrossingNumberOf(std::uint8_t pattern);
inline std::int32_t CrossingNumber(const Raster& skeleton, std::int32_t x, std::int32_t y)
{
    return CrossingNumberOf(NeighbourPattern(skeleton, x, y));
}
inline std::int32_t CrossingNumber(const Raster& skeleton, SkeletonPoint p)
{
    return CrossingNumber(skeleton, p.x, p.y);
}

// The first black neighbour in the order N, E, S, W, NE, SE, SW, NW; false when there is none.
bool NextTracePixel(const Raster& skeleton, SkeletonPoint from, SkeletonPoint& next);

// The pixels a trace has left (made white), in order; a fixed capacity, so tracing never allocates.
template <std::size_t Capacity> class TracedPixels {
public:
    void Clear() { m_size = 0; }
    std::int32_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    bool Full() const { return m_size == static_cast<std::int32_t>(Capacity); }
    void Push(SkeletonPoint p)
    {
        if (!Full())
            m_pixels[static_cast<std::size_t>(m_size++)] = p;
    }
    SkeletonPoint operator[](std::int32_t i) const { return m_pixels[static_cast<std::size_t>(i)]; }
    SkeletonPoint Last() const { return m_pixels[static_cast<std::size_t>(m_size - 1)]; }
    bool Contains(SkeletonPoint p, std::int32_t from) const
    {
        for (std::int32_t i = from; i < m_size; ++i)
            if (m_pixels[static_cast<std::size_t>(i)] == p)
                return true;
        return false;
    }
    // Paints every pixel from index `from` on (all of them by default), e.g. black to undo the trace.
    void Paint(Raster& skeleton, std::uint8_t value, std::int32_t from = 0) const
    {
        for (std::int32_t i = from; i < m_size; ++i)
            ::Paint(skeleton, m_pixels[static_cast<std::size_t>(i)], value);
    }

private:
    std::array<SkeletonPoint, Capacity> m_pixels{};
    std::int32_t m_size = 0;
};

// One step of a trace: records `current`, makes it white and moves to its next black neighbour,
// so the walk cannot turn back. False, with nothing changed, when no black neighbour is left or
// the record is full.
template <std::size_t Capacity>
bool TraceStep(Raster& skeleton, SkeletonPoint& current, TracedPixels<Capacity>& traced)
{
    SkeletonPoint next;
    if (traced.Full() || !NextTracePixel(skeleton, current, next))
        return false;
    traced.Push(current);
    Paint(skeleton, current, kWhite);
    current = next;
    return true;
}

// Follows a ridge from `start` while the current pixel lies strictly inside the image and is a
// line end (crossing number 1, the pixels already left being white), at most maxSteps steps.
// Leaves the traced pixels white; returns the number of steps and the position reached in `end`.
template <std::size_t Capacity>
std::int32_t TraceRidge(Raster& skeleton, SkeletonPoint start, std::int32_t maxSteps,
                        TracedPixels<Capacity>& traced, SkeletonPoint& end)
{
    traced.Clear();
    end = start;
    std::int32_t steps = 0;
    while (steps < maxSteps && IsStrictlyInside(skeleton, end) && CrossingNumber(skeleton, end) == 1 &&
           TraceStep(skeleton, end, traced))
        ++steps;
    return steps;
}

// The two neighbours of a junction beside its first step (left and right of a vertical step,
// above and below a horizontal one; none beside a diagonal step), made white for the branch's
// second step so that it cannot slip sideways into the junction's other pixels, then restored.
class SideNeighbours {
public:
    void Hide(Raster& skeleton, SkeletonPoint junction, SkeletonPoint first);
    void Restore(Raster& skeleton);

private:
    std::array<SkeletonPoint, 2> m_points{};
    std::array<std::uint8_t, 2> m_values{};
    std::int32_t m_count = 0;
};
