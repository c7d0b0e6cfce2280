#pragma once

#include <array>
#include <cstdint>

// What extraction makes of one fingerprint image. Coordinates are feature units (working-image
// pixels times the line ratio), x the column and y the row with row 0 on top; angles are whole
// degrees counterclockwise from +x; grid cells are orientation codes of 1.5 degrees.

inline constexpr int kMaxMinutiae = 1000;
inline constexpr int kMaxSingularPoints = 100;
inline constexpr int kGridSide = 30;
inline constexpr std::uint8_t kOrientationUndefined = 127;
inline constexpr std::uint8_t kOrientationBackground = 255;
inline constexpr int kCore = 1;
inline constexpr int kDelta = -1;

struct MinutiaSet {
    std::int32_t count = 0;
    std::array<std::int32_t, kMaxMinutiae> x{};
    std::array<std::int32_t, kMaxMinutiae> y{};
    std::array<std::int32_t, kMaxMinutiae> angle{};     // 0..359; a bifurcation may give 360
    std::array<std::int32_t, kMaxMinutiae> deviation{}; // 0..255
    std::int32_t gridSize = 0;                          // used side of the grid, 0..30
    std::array<std::array<std::uint8_t, kGridSide>, kGridSide> grid{}; // [block row][block column]
};

struct SingularSet {
    std::uint8_t g = 0; // boundary density 0..255
    std::int32_t count = 0;
    std::array<std::int32_t, kMaxSingularPoints> x{};
    std::array<std::int32_t, kMaxSingularPoints> y{};
    std::array<std::int32_t, kMaxSingularPoints> angle{};
    std::array<std::int32_t, kMaxSingularPoints> type{}; // kCore or kDelta
};

struct FeatureSet {
    MinutiaSet minutiae;
    SingularSet singular;
};

// Copies what a set holds: the used entries of the four arrays (a count outside 0..1000 copies
// none of them), the count, the grid size and the grid. Cheaper than copying the whole record.
inline void CopyMinutiae(const MinutiaSet& from, MinutiaSet& to)
{
    const std::int32_t n = from.count < 0 ? 0 : (from.count > kMaxMinutiae ? kMaxMinutiae : from.count);
    to.count = from.count;
    for (std::int32_t i = 0; i < n; ++i) {
        to.x[i] = from.x[i];
        to.y[i] = from.y[i];
        to.angle[i] = from.angle[i];
        to.deviation[i] = from.deviation[i];
    }
    to.gridSize = from.gridSize;
    to.grid = from.grid;
}
