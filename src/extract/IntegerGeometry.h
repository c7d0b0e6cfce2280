#pragma once

#include "extract/ConstexprMath.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// The integer angle and distance helpers of extraction and matching. Angles are whole degrees
// counterclockwise from +x with row 0 on top.

inline constexpr std::int32_t kDistanceOutOfRange = 8193;

// T[e][f] = atan(e / f) in degrees, rounded; T[0][0] = 90. Built by the compiler.
inline constexpr int kArctangentSide = 50;
using ArctangentTable = std::array<std::array<std::int32_t, kArctangentSide>, kArctangentSide>;
constexpr ArctangentTable MakeArctangentTable()
{
    ArctangentTable t{};
    for (int e = 0; e < kArctangentSide; ++e)
        for (int f = 0; f < kArctangentSide; ++f)
            t[static_cast<std::size_t>(e)][static_cast<std::size_t>(f)] =
                (e == 0 && f == 0) ? 90
                                   : constexpr_math::Round(constexpr_math::Arctangent2(e, f) * 180.0 / std::numbers::pi);
    return t;
}
inline constexpr ArctangentTable kArctangents = MakeArctangentTable();

// Halves |dy| = e and |dx| = f together until both fit the arctangent table: that is one shift by
// the fewest steps that bring the larger below 50, found from its bit width (a shift of
// width - 6 leaves 32..63). Without branches: the direction of a segment is as good as random
// to a branch predictor.
constexpr void FitArctangentTable(std::int32_t& e, std::int32_t& f)
{
    const auto larger = static_cast<std::uint32_t>(e > f ? e : f);
    const auto width = static_cast<std::int32_t>(std::bit_width(larger));
    std::int32_t shift = width > 6 ? width - 6 : 0;
    shift += static_cast<std::int32_t>((larger >> shift) > kArctangentSide - 1);
    e >>= shift;
    f >>= shift;
}

// Direction of the vector from B to A, 0..359, from the rounded arctangent table; equal points
// give 270.
constexpr std::int32_t VectorAngle(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by)
{
    const std::int32_t dx = bx - ax;
    const std::int32_t dy = by - ay;
    std::int32_t e = dy < 0 ? -dy : dy;
    std::int32_t f = dx < 0 ? -dx : dx;
    FitArctangentTable(e, f);
    const std::int32_t t = kArctangents[static_cast<std::size_t>(e)][static_cast<std::size_t>(f)];
    std::int32_t g;
    if (dx <= 0)
        g = dy <= 0 ? t + 180 : 180 - t;
    else
        g = dy < 0 ? 360 - t : t;
    const std::int32_t angle = 180 - g;
    return angle < 0 ? angle + 360 : angle;
}

// floor(sqrt(sum)) with its lowest bit set, for 0 <= sum < 2^26: the root of a double is within
// one of the true one there, and the two steps make it exact.
inline std::int32_t OddRoot(std::int64_t sum)
{
    auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(sum)));
    while (root * root > sum)
        --root;
    while ((root + 1) * (root + 1) <= sum)
        ++root;
    return static_cast<std::int32_t>(root | 1);
}

// floor(sqrt(a^2 + b^2)) with its lowest bit set (always odd); 8193 when a component is 8193 or
// more or the sum of squares reaches 2^26. Components are non-negative.
inline constexpr std::int64_t kOddDistanceSquareLimit = std::int64_t{1} << 26;
inline std::int32_t OddDistance(std::int32_t a, std::int32_t b)
{
    if (a >= kDistanceOutOfRange || b >= kDistanceOutOfRange)
        return kDistanceOutOfRange;
    const std::int64_t sum = std::int64_t{a} * a + std::int64_t{b} * b;
    return sum >= kOddDistanceSquareLimit ? kDistanceOutOfRange : OddRoot(sum);
}
inline std::int32_t OddDistance3(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (a >= kDistanceOutOfRange || b >= kDistanceOutOfRange || c >= kDistanceOutOfRange)
        return kDistanceOutOfRange;
    const std::int64_t sum = std::int64_t{a} * a + std::int64_t{b} * b + std::int64_t{c} * c;
    return sum >= kOddDistanceSquareLimit ? kDistanceOutOfRange : OddRoot(sum);
}

// Circular difference of two orientation codes on the 120-step circle (0..60).
inline std::int32_t CodeDifference(std::int32_t a, std::int32_t b)
{
    const std::int32_t d = a > b ? a - b : b - a;
    return d > 60 ? 120 - d : d;
}

// Circular difference of two angles in degrees (0..180); both within 0..360.
inline std::int32_t AngleDifference(std::int32_t a, std::int32_t b)
{
    const std::int32_t d = a > b ? a - b : b - a;
    return d > 180 ? 360 - d : d;
}
