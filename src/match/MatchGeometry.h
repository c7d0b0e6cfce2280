#pragma once

#include "extract/IntegerGeometry.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

// Directions inside the matcher are byte angles: whole degrees scaled onto a circle of 256
// steps, so 0..359 degrees become 0..254 and a bifurcation's 360 becomes 255.

inline constexpr std::int32_t kByteCircle = 256;
inline constexpr std::int32_t kByteHalfCircle = kByteCircle / 2;

inline std::int32_t ByteAngle(std::int32_t degrees) { return degrees * 70834 / 100000; }
inline std::int32_t DegreesOfByteAngle(std::int32_t byteAngle) { return byteAngle * 100000 / 70834; }

// a - b for byte angles 0..255, taken onto the circle: 0..255.
inline std::int32_t CircleDifference(std::int32_t a, std::int32_t b)
{
    const std::int32_t d = a - b;
    return d < 0 ? d + kByteCircle : d;
}

// The shorter way round between two byte angles: 0..128.
inline std::int32_t CircleDistance(std::int32_t a, std::int32_t b)
{
    const std::int32_t d = CircleDifference(a, b);
    return d > kByteHalfCircle ? kByteCircle - d : d;
}

// a + b for byte angles 0..255, kept on the circle so the result is again 0..255.
inline std::int32_t CircleSum(std::int32_t a, std::int32_t b)
{
    const std::int32_t s = a + b;
    return s >= kByteCircle ? s - kByteCircle : s;
}

// ByteAngle(VectorAngle) in one table look-up: the arctangent table's angle already turned
// into its quadrant and into byte angles, for each quadrant of the signs of (dx, dy).
struct ByteDirectionTable {
    // [quadrant][e][f]: quadrant 0 for dx <= 0 and dy <= 0, 1 for dx <= 0 < dy, 2 for
    // dy < 0 < dx, 3 for dx > 0 and dy >= 0.
    std::array<std::array<std::array<std::uint8_t, kArctangentSide>, kArctangentSide>, 4> angle;
};
constexpr ByteDirectionTable MakeByteDirectionTable()
{
    ByteDirectionTable table{};
    for (int quadrant = 0; quadrant < 4; ++quadrant)
        for (int e = 0; e < kArctangentSide; ++e)
            for (int f = 0; f < kArctangentSide; ++f) {
                const std::int32_t t = kArctangents[static_cast<std::size_t>(e)][static_cast<std::size_t>(f)];
                const std::int32_t g = quadrant == 0 ? t + 180 : quadrant == 1 ? 180 - t : quadrant == 2 ? 360 - t : t;
                const std::int32_t degrees = 180 - g < 0 ? 180 - g + 360 : 180 - g;
                table.angle[static_cast<std::size_t>(quadrant)][static_cast<std::size_t>(e)][static_cast<std::size_t>(f)] =
                    static_cast<std::uint8_t>(degrees * 70834 / 100000);
            }
    return table;
}
inline constexpr ByteDirectionTable kByteDirections = MakeByteDirectionTable();

// ByteAngle(VectorAngle(ax, ay, bx, by)), the direction VectorAngle gives in byte angles.
inline std::int32_t ByteDirection(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by)
{
    const std::int32_t dx = bx - ax;
    const std::int32_t dy = by - ay;
    std::int32_t e = dy < 0 ? -dy : dy;
    std::int32_t f = dx < 0 ? -dx : dx;
    FitArctangentTable(e, f);
    const std::int32_t quadrant = dx <= 0 ? (dy <= 0 ? 0 : 1) : (dy < 0 ? 2 : 3);
    return kByteDirections.angle[static_cast<std::size_t>(quadrant)][static_cast<std::size_t>(e)][static_cast<std::size_t>(f)];
}

// OddDistance between two points. Components are capped at the out-of-range length first,
// which gives OddDistance's own answer (8193) without overflowing on far-apart points.
inline std::int32_t PointDistance(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by)
{
    const std::int64_t dx = std::llabs(std::int64_t{ax} - bx);
    const std::int64_t dy = std::llabs(std::int64_t{ay} - by);
    return OddDistance(static_cast<std::int32_t>(dx < kDistanceOutOfRange ? dx : kDistanceOutOfRange),
                       static_cast<std::int32_t>(dy < kDistanceOutOfRange ? dy : kDistanceOutOfRange));
}

// Rounds halves away from zero, as std::llround does, without a library call, for values well
// inside +-2^52: the fraction left after truncating is exact.
inline std::int64_t RoundHalfAwayFromZero(double value)
{
    const auto truncated = static_cast<std::int64_t>(value);
    const double rest = value - static_cast<double>(truncated);
    return truncated + static_cast<std::int64_t>(rest >= 0.5) - static_cast<std::int64_t>(rest <= -0.5);
}

// The rotation of a point about the pivot goes through a coarser angle scale of its own:
// the point's direction in degrees times 71031 / 100000 gives the turn in byte steps, and a
// byte step times 140784 / 100000 gives whole degrees for the sine and cosine tables.
inline constexpr std::int32_t kTurnStepsPerDegree = 71031;
inline constexpr std::int32_t kDegreesPerTurnStep = 140784;
inline constexpr std::int32_t kTurnScale = 100000;

// sin and cos of each whole degree 0..359, times 10000, rounded half away from zero.
inline constexpr std::int32_t kTrigScale = 10000;
struct TrigTables {
    std::array<std::int32_t, 360> sine;
    std::array<std::int32_t, 360> cosine;
};
constexpr TrigTables MakeTrigTables()
{
    TrigTables t{};
    for (int degree = 0; degree < 360; ++degree) {
        const double radians = degree * std::numbers::pi / 180.0;
        t.sine[static_cast<std::size_t>(degree)] = constexpr_math::Round(constexpr_math::Sine(radians) * kTrigScale);
        t.cosine[static_cast<std::size_t>(degree)] = constexpr_math::Round(constexpr_math::Cosine(radians) * kTrigScale);
    }
    return t;
}
inline constexpr TrigTables kMatchTrigTables = MakeTrigTables();
inline const TrigTables& MatchTrigTables() { return kMatchTrigTables; }
