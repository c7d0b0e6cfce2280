#include "match/MatchGrid.h"

#include "extract/IntegerGeometry.h"
#include "match/MatchGeometry.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::int32_t kCellSide = 16;
constexpr std::int32_t kCodeCircle = 120;           // orientation codes of 1.5 degrees, modulo 180
constexpr std::int32_t kDoubleCodeCircle = 240;
constexpr float kCodesPerByteAngle = 0.941176f;     // single precision, as the rotation always used
constexpr double kDegreesPerCode = 1.5;
constexpr std::int32_t kFullAgreement = 60;         // code difference that counts as no agreement
constexpr std::int32_t kEqualBelow = 5;
constexpr std::int32_t kUnrelatedAbove = 50;

using Grid = std::array<std::array<std::uint8_t, kGridSide>, kGridSide>;

bool InSquare(std::int64_t row, std::int64_t column, std::int32_t n)
{
    return row >= 0 && row < n && column >= 0 && column < n;
}

// The cell shift for a shift t in feature units: t / 16 with halves rounded away from zero.
std::int32_t CellShift(std::int32_t t)
{
    std::int32_t cells = t / kCellSide;
    if (std::abs(t % kCellSide) >= kCellSide / 2)
        cells += t > 0 ? 1 : -1;
    return cells;
}

// The source cells of one row of the turned grid: for each column j, the cell (truncating
// toward zero) of the point pivot + (round(rowSin + columnCos[j]), round(rowCos - columnSin[j])),
// rounding half away from zero. With |pivot| <= 2^21 the turned offsets stay below 2^23, so
// 32-bit lanes give the 64-bit results; other pivots take the wide way.
using Row = std::array<double, kGridSide>;
using Cells = std::array<std::int32_t, kGridSide>;
void SourceCellsWide(double rowSin, double rowCos, const Row& columnSin, const Row& columnCos, std::int32_t pivotX,
                       std::int32_t pivotY, std::int32_t n, Cells& rows, Cells& columns)
{
    for (std::int32_t j = 0; j < n; ++j) {
        const auto at = static_cast<std::size_t>(j);
        const std::int64_t sx = pivotX + RoundHalfAwayFromZero(rowSin + columnCos[at]);
        const std::int64_t sy = pivotY + RoundHalfAwayFromZero(rowCos - columnSin[at]);
        columns[at] = static_cast<std::int32_t>(sx / kCellSide);
        rows[at] = static_cast<std::int32_t>(sy / kCellSide);
    }
}

#if defined(__SSE2__)
__m128i RoundHalfAwayFromZeroPair(__m128d value)
{
    const __m128i truncated = _mm_cvttpd_epi32(value); // lanes 0 and 1
    const __m128d rest = _mm_sub_pd(value, _mm_cvtepi32_pd(truncated));
    // Comparisons give all ones (-1) per true lane; their low halves move into lanes 0 and 1.
    const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(rest, _mm_set1_pd(0.5))), _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i down = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmple_pd(rest, _mm_set1_pd(-0.5))), _MM_SHUFFLE(3, 3, 2, 0));
    return _mm_add_epi32(_mm_sub_epi32(truncated, up), down);
}
__m128i CellOfPair(__m128i coordinate)
{
    const __m128i bias = _mm_and_si128(_mm_srai_epi32(coordinate, 31), _mm_set1_epi32(kCellSide - 1));
    return _mm_srai_epi32(_mm_add_epi32(coordinate, bias), 4); // / 16, toward zero
}
void SourceCellsNarrow(double rowSin, double rowCos, const Row& columnSin, const Row& columnCos, std::int32_t pivotX,
                       std::int32_t pivotY, std::int32_t n, Cells& rows, Cells& columns)
{
    static_assert(kCellSide == 16 && kGridSide % 2 == 0);
    const __m128d sinOfRow = _mm_set1_pd(rowSin);
    const __m128d cosOfRow = _mm_set1_pd(rowCos);
    const __m128i pivotXs = _mm_set1_epi32(pivotX);
    const __m128i pivotYs = _mm_set1_epi32(pivotY);
    for (std::int32_t j = 0; j < n; j += 2) {
        const auto at = static_cast<std::size_t>(j);
        const __m128d x = _mm_add_pd(sinOfRow, _mm_loadu_pd(&columnCos[at]));
        const __m128d y = _mm_sub_pd(cosOfRow, _mm_loadu_pd(&columnSin[at]));
        const __m128i column = CellOfPair(_mm_add_epi32(pivotXs, RoundHalfAwayFromZeroPair(x)));
        const __m128i row = CellOfPair(_mm_add_epi32(pivotYs, RoundHalfAwayFromZeroPair(y)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&columns[at]), column);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&rows[at]), row);
    }
}
#endif

void SourceCells(double rowSin, double rowCos, const Row& columnSin, const Row& columnCos, std::int32_t pivotX,
                       std::int32_t pivotY, std::int32_t n, Cells& rows, Cells& columns)
{
#if defined(__SSE2__)
    constexpr std::int32_t kNarrowPivot = 1 << 21; // every pivot of a matchable set
    if (std::llabs(std::int64_t{pivotX}) <= kNarrowPivot && std::llabs(std::int64_t{pivotY}) <= kNarrowPivot) {
        SourceCellsNarrow(rowSin, rowCos, columnSin, columnCos, pivotX, pivotY, n, rows, columns);
        return;
    }
#endif
    SourceCellsWide(rowSin, rowCos, columnSin, columnCos, pivotX, pivotY, n, rows, columns);
}

} // namespace

void RotateGrid(MinutiaSet& set, std::int32_t rotation, std::int32_t pivotX, std::int32_t pivotY)
{
    const std::int32_t n = set.gridSize;
    // The turn in codes; codes run clockwise while byte angles run counterclockwise.
    std::int32_t d = static_cast<std::int32_t>(static_cast<float>(rotation) * kCodesPerByteAngle);
    if (d > kCodeCircle)
        d -= kDoubleCodeCircle;
    const std::int32_t turn = -d;
    const double a = turn * kDegreesPerCode * std::numbers::pi / 180.0;
    const double sinA = std::sin(a);
    const double cosA = std::cos(a);

    // A row and a column contribute separately to a cell's source point: each product is
    // formed once, and the sums are the same as forming them per cell.
    std::array<double, kGridSide> rowSin{}, rowCos{}, columnSin{}, columnCos{};
    for (std::int32_t k = 0; k < n; ++k) {
        const auto index = static_cast<std::size_t>(k);
        const double dy = static_cast<double>(kCellSide * k - pivotY);
        const double dx = static_cast<double>(kCellSide * k - pivotX);
        rowSin[index] = sinA * dy;
        rowCos[index] = cosA * dy;
        columnSin[index] = sinA * dx;
        columnCos[index] = cosA * dx;
    }
    // Every byte turned, counting round the double circle instead of dividing for each.
    std::array<std::uint8_t, 256> turned{};
    std::int32_t onDoubleCircle = (turn % kDoubleCodeCircle + kDoubleCodeCircle) % kDoubleCodeCircle;
    for (std::int32_t code = 0; code < 256; ++code) {
        turned[static_cast<std::size_t>(code)] =
            static_cast<std::uint8_t>(onDoubleCircle >= kCodeCircle ? onDoubleCircle - kCodeCircle : onDoubleCircle);
        if (++onDoubleCircle == kDoubleCodeCircle)
            onDoubleCircle = 0;
    }
    turned[kOrientationBackground] = kOrientationBackground;
    const Grid source = set.grid;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto row = static_cast<std::size_t>(i);
        std::array<std::int32_t, kGridSide> sourceRows;
        std::array<std::int32_t, kGridSide> sourceColumns;
        SourceCells(rowSin[row], rowCos[row], columnSin, columnCos, pivotX, pivotY, n, sourceRows, sourceColumns);
        for (std::int32_t j = 0; j < n; ++j) {
            const auto column = static_cast<std::size_t>(j);
            const std::int32_t sourceRow = sourceRows[column];
            const std::int32_t sourceColumn = sourceColumns[column];
            set.grid[row][column] =
                InSquare(sourceRow, sourceColumn, n)
                    ? turned[source[static_cast<std::size_t>(sourceRow)][static_cast<std::size_t>(sourceColumn)]]
                    : kOrientationBackground;
        }
    }
}

void ShiftGrid(MinutiaSet& set, std::int32_t shiftX, std::int32_t shiftY)
{
    const std::int32_t n = set.gridSize;
    const std::int32_t cellsX = CellShift(shiftX);
    const std::int32_t cellsY = CellShift(shiftY);
    const Grid source = set.grid;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t sourceRow = i - cellsY;
            const std::int32_t sourceColumn = j - cellsX;
            set.grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                InSquare(sourceRow, sourceColumn, n)
                    ? source[static_cast<std::size_t>(sourceRow)][static_cast<std::size_t>(sourceColumn)]
                    : kOrientationBackground;
        }
}

GridFactor CompareGrids(const MinutiaSet& probe, const MinutiaSet& candidate)
{
    const std::int32_t n = candidate.gridSize;
    std::int64_t agreement = 0;
    std::int64_t cells = 0;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j) {
            const std::uint8_t p = probe.grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            const std::uint8_t c = candidate.grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            if (p == kOrientationBackground || c == kOrientationBackground)
                continue;
            std::int32_t a = CodeDifference(p, c);
            if (a < kEqualBelow)
                a = 0;
            else if (a > kUnrelatedAbove)
                a = kFullAgreement;
            agreement += kFullAgreement - a;
            ++cells;
        }
    if (cells == 0)
        return {};
    return {agreement, kFullAgreement * cells};
}

std::int32_t ApplyGridFactor(std::int32_t score, const GridFactor& factor)
{
    return static_cast<std::int32_t>(score * factor.numerator / factor.denominator);
}
