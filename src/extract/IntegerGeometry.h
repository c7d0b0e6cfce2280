#pragma once

#include <cstdint>

// The integer angle and distance helpers of extraction and matching. Angles are whole degrees
// counterclockwise from +x with row 0 on top.

inline constexpr std::int32_t kDistanceOutOfRange = 8193;

// Direction of the vector from B to A, 0..359, from a rounded arctangent table; equal points
// give 270.
std::int32_t VectorAngle(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by);

// floor(sqrt(a^2 + b^2)) with its lowest bit set (always odd); 8193 when a component is 8193 or
// more or the sum of squares reaches 2^26. Components are non-negative.
std::int32_t OddDistance(std::int32_t a, std::int32_t b);
std::int32_t OddDistance3(std::int32_t a, std::int32_t b, std::int32_t c);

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
