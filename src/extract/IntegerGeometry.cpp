/*
 * Computes angles and lengths in whole numbers: directions through a 50 x 50 arctangent table,
 * lengths as floored square roots forced odd. Both distance functions share one limit and one root
 * step, and report anything too long as kDistanceOutOfRange. The table is built on first use and
 * does not change afterwards.
 */
#include "extract/IntegerGeometry.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int kArctangentSide = 50;
// 2^26 is 8192 squared, so an accepted root is at most 8191 and cannot be mistaken for the 8193
// marker.
constexpr std::int64_t kSquareLimit = std::int64_t{1} << 26;

// T[e][f] = atan(e / f) in degrees, rounded; T[0][0] = 90.
using ArctangentTable = std::array<std::array<std::int32_t, kArctangentSide>, kArctangentSide>;

const ArctangentTable& Arctangents()
{
    static const ArctangentTable table = [] {
        ArctangentTable t{};
        for (int e = 0; e < kArctangentSide; ++e)
            for (int f = 0; f < kArctangentSide; ++f)
                t[e][f] = (e == 0 && f == 0)
                              ? 90
                              : static_cast<std::int32_t>(std::lround(std::atan2(e, f) * 180.0 / std::numbers::pi));
        return t;
    }();
    return table;
}

std::int32_t OddRoot(std::int64_t sum)
{
    // The double estimate is corrected to the exact floor before the low bit is set: sum 100 gives
    // 10, then 11; sum 0 gives 1.
    auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(sum)));
    while (root * root > sum)
        --root;
    while ((root + 1) * (root + 1) <= sum)
        ++root;
    return static_cast<std::int32_t>(root | 1);
}

} // namespace

std::int32_t VectorAngle(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by)
{
    const std::int32_t dx = bx - ax;
    const std::int32_t dy = by - ay;
    std::int32_t e = std::abs(dy);
    std::int32_t f = std::abs(dx);
    // Halving both sides together roughly keeps their ratio. The larger one ends in 25..49, so
    // only equal points reach T[0][0].
    while (e > kArctangentSide - 1 || f > kArctangentSide - 1) {
        e >>= 1;
        f >>= 1;
    }
    const std::int32_t t = Arctangents()[e][f];
    std::int32_t g;
    if (dx <= 0)
        g = dy <= 0 ? t + 180 : 180 - t;
    else
        g = dy < 0 ? 360 - t : t;
    // Reverses the vector and flips y at once. A = (0, 0) and B = (100, 0) give t = 0, g = 0 and
    // the result 180.
    const std::int32_t angle = 180 - g;
    return angle < 0 ? angle + 360 : angle;
}

std::int32_t OddDistance(std::int32_t a, std::int32_t b)
{
    if (a >= kDistanceOutOfRange || b >= kDistanceOutOfRange)
        return kDistanceOutOfRange;
    const std::int64_t sum = std::int64_t{a} * a + std::int64_t{b} * b;
    return sum >= kSquareLimit ? kDistanceOutOfRange : OddRoot(sum);
}

std::int32_t OddDistance3(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (a >= kDistanceOutOfRange || b >= kDistanceOutOfRange || c >= kDistanceOutOfRange)
        return kDistanceOutOfRange;
    const std::int64_t sum = std::int64_t{a} * a + std::int64_t{b} * b + std::int64_t{c} * c;
    return sum >= kSquareLimit ? kDistanceOutOfRange : OddRoot(sum);
}
