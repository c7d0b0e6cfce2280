/*
 * Checks the orientation grid that accompanies a minutia set: rounding, turning and shifting the
 * grid, and the factor that comparing two grids puts on a score. Grids are filled with codes that
 * name their own cell, so the expected result follows from asking which source cell a target cell
 * reads. Cells are 16 pixels apart, and orientation codes wrap at 120. A target cell whose source
 * falls outside the used square becomes background, and background cells are left out of the
 * comparison.
 */
#include "MatchTestSets.h"

#include "match/MatchGeometry.h"
#include "match/MatchGrid.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// A 5 x 5 grid whose cell [r][c] holds code 10 r + c, so every cell tells where it came from.
std::unique_ptr<MinutiaSet> NumberedGrid()
{
    auto set = SetOf({});
    set->gridSize = 5;
    // The codes run from 0 to 44, below the wrap at 120, so they stay distinguishable after a
    // turn.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            set->grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(10 * r + c);
    return set;
}

std::uint8_t Cell(const MinutiaSet& set, int r, int c)
{
    return set.grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

TEST(MatchGrid, RoundingGoesHalfAwayFromZeroExactly)
{
    // The values include the doubles next to a half. Adding 0.5 to 0.49999999999999994 already
    // rounds to 1.0 in double arithmetic, so the usual add and truncate would give 1 where 0 is
    // right.
    const double values[] = {0.5,  -0.5, 1.5,  -1.5, 2.5,  -2.5, 0.49999999999999994, -0.49999999999999994,
                             0.0,  -0.0, 2.4999999999999996, 1e9 + 0.5, -1e9 - 0.5, 123.75, -123.25,
                             std::nextafter(0.5, 1.0), std::nextafter(-0.5, -1.0)};
    for (const double v : values)
        EXPECT_EQ(RoundHalfAwayFromZero(v), std::llround(v)) << v;
    for (int i = -2000; i <= 2000; ++i) {
        const double v = i * 0.25 + i * 1e-3;
        ASSERT_EQ(RoundHalfAwayFromZero(v), std::llround(v)) << v;
    }
}

TEST(MatchGrid, NoTurnKeepsTheGrid)
{
    auto set = NumberedGrid();
    const auto before = CopyOf(*set);
    // The pivot is deliberately off any cell centre, so a needless resampling of the grid would
    // have a chance to show.
    RotateGrid(*set, 0, 37, 21);
    EXPECT_EQ(set->grid, before->grid);
}

TEST(MatchGrid, HalfATurnMirrorsTheCellsThroughThePivotAndKeepsTheCodes)
{
    // 128 byte angles: 128 x 0.941176 = 120.47, so the codes turn by -120 (no change modulo
    // 120) and the cells by 180 degrees about (32, 32), the centre of cell [2][2].
    auto set = NumberedGrid();
    RotateGrid(*set, 128, 32, 32);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(Cell(*set, r, c), 10 * (4 - r) + (4 - c)) << r << "," << c;
}

TEST(MatchGrid, AQuarterTurnMovesCellsAndTurnsCodes)
{
    // 64 byte angles: d = 60 codes, a turn of -90 degrees; code c becomes (c - 60) mod 120.
    // Cell [i][j] takes the source point (64 - 16 i, 16 j): row j, column 4 - i.
    auto set = NumberedGrid();
    // A background cell has to move with the others but keep its value. Under this turn it ends up
    // in cell [4][3].
    set->grid[3][0] = kOrientationBackground;
    RotateGrid(*set, 64, 32, 32);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const int source = 10 * j + (4 - i);
            // Adding 60 equals subtracting 60 modulo 120 and avoids negative numbers. Cell [0][0]
            // reads code 4 from row 0, column 4, and becomes 64.
            const int expected = (j == 3 && 4 - i == 0) ? kOrientationBackground : (source + 60) % 120;
            EXPECT_EQ(Cell(*set, i, j), expected) << i << "," << j;
        }
}

TEST(MatchGrid, CellsWhoseSourceLiesOutsideBecomeBackground)
{
    auto set = NumberedGrid();
    // Lies outside the 5 x 5 square in use, as a marker that the turn must leave alone.
    set->grid[5][5] = 77;
    RotateGrid(*set, 128, 0, 0);
    // Mirrored through (0, 0): only cell [0][0] finds its source inside; beyond the used square
    // nothing changes.
    EXPECT_EQ(Cell(*set, 0, 0), 0);
    // Its source is the point (-16, -16), which lies outside the grid.
    EXPECT_EQ(Cell(*set, 1, 1), kOrientationBackground);
    EXPECT_EQ(Cell(*set, 4, 4), kOrientationBackground);
    EXPECT_EQ(Cell(*set, 5, 5), 77);
    auto turned = NumberedGrid();
    turned->grid[0][4] = 127; // an undefined orientation turns like any other code
    RotateGrid(*turned, 64, 32, 32);
    // The turned cell [0][0] reads from [0][4], so 127 becomes 187 - 120 = 67.
    EXPECT_EQ(Cell(*turned, 0, 0), (127 + 60) % 120);
}

TEST(MatchGrid, ShiftsRoundToWholeCellsWithHalvesAwayFromZero)
{
    struct Case {
        std::int32_t shift;
        std::int32_t cells;
    };
    // Cells are 16 pixels wide, so 8 is half a cell and already moves by one, while 7 does not.
    // Likewise -40 is -2.5 cells and becomes -3.
    const Case cases[] = {{0, 0}, {7, 0}, {8, 1}, {-7, 0}, {-8, -1}, {16, 1}, {23, 1}, {24, 2}, {-24, -2}, {-40, -3}};
    for (const Case& c : cases) {
        auto set = NumberedGrid();
        ShiftGrid(*set, c.shift, 0);
        for (int col = 0; col < 5; ++col) {
            // A target column reads from the column the shift came from. With a shift of 24, two
            // cells, column 3 receives 21 from column 1, and columns 0 and 1 have no source.
            const int source = col - c.cells;
            const int expected = source >= 0 && source < 5 ? 20 + source : kOrientationBackground;
            EXPECT_EQ(Cell(*set, 2, col), expected) << c.shift << " column " << col;
        }
        auto vertical = NumberedGrid();
        ShiftGrid(*vertical, 0, c.shift);
        for (int row = 0; row < 5; ++row) {
            const int source = row - c.cells;
            const int expected = source >= 0 && source < 5 ? 10 * source + 3 : kOrientationBackground;
            EXPECT_EQ(Cell(*vertical, row, 3), expected) << c.shift << " row " << row;
        }
    }
}

TEST(MatchGrid, TheFactorIsTheMeanAgreementOfTheSharedCells)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cells; // probe code, candidate code
        std::int32_t score;
        std::int32_t expected;
    };
    // Agreement falls by a sixtieth per code of difference: 20 leaves 2/3 and 50 leaves 1/6, so
    // 120 becomes 20. Differences are taken around the circle, hence 118 and 2 are 4 apart. In the
    // second row of unequal codes the cells give 0 and 1, a mean of one half. The case with score
    // 3 must give exactly 2, which a sum of rounded thirds cut off at the end could miss.
    const Case cases[] = {
        {"equal codes", {{10, 10}, {50, 50}}, 100, 100},
        {"differences below 5 count as none", {{10, 14}, {118, 2}}, 100, 100},
        {"differences above 50 count as unrelated", {{0, 51}, {10, 10}}, 100, 50},
        {"a difference of 20 keeps two thirds, exactly", {{0, 20}, {30, 50}, {60, 80}}, 3, 2},
        {"a difference of 50 keeps a sixth", {{0, 50}}, 120, 20},
        {"background cells do not count", {{10, 10}, {255, 70}, {70, 255}}, 100, 100},
        {"no shared cell: no evidence either way", {{255, 10}, {10, 255}}, 100, 100},
    };
    for (const Case& c : cases) {
        auto probe = SetOf({});
        auto candidate = SetOf({});
        probe->gridSize = candidate->gridSize = 3;
        int next = 0;
        for (const auto& [p, q] : c.cells) {
            // Fills the 3 x 3 grid row by row. The expected values hold only if the cells not
            // listed stay out of the mean.
            probe->grid[static_cast<std::size_t>(next / 3)][static_cast<std::size_t>(next % 3)] = static_cast<std::uint8_t>(p);
            candidate->grid[static_cast<std::size_t>(next / 3)][static_cast<std::size_t>(next % 3)] = static_cast<std::uint8_t>(q);
            ++next;
        }
        EXPECT_EQ(ApplyGridFactor(c.score, CompareGrids(*probe, *candidate)), c.expected) << c.name;
    }
    // Without a candidate grid the factor is 1, whatever the probe holds.
    auto probe = NumberedGrid();
    auto candidate = NumberedGrid();
    candidate->gridSize = 0;
    EXPECT_EQ(ApplyGridFactor(77, CompareGrids(*probe, *candidate)), 77);
}

} // namespace
