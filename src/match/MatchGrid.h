#pragma once

#include "extract/FeatureSet.h"

#include <cstdint>

// The candidate's block grid follows the alignment of its minutiae, and the agreement of the
// aligned grid with the probe's scales the similarity. Only the used n x n square of a grid
// (n = its grid size) takes part.

// Turns the square by a rotation in byte angles about the pivot (feature units; the centre of
// the cell in row i, column j is (16 j, 16 i)); the codes turn with it. Cells whose source
// falls outside the square become background (255).
void RotateGrid(MinutiaSet& set, std::int32_t rotation, std::int32_t pivotX, std::int32_t pivotY);

// Moves the square by a shift in feature units, rounded to whole cells with halves away from
// zero; cells moved in from outside become background.
void ShiftGrid(MinutiaSet& set, std::int32_t shiftX, std::int32_t shiftY);

// The mean agreement of the two grids over the candidate's square, held as an exact fraction:
// every cell where both grids hold a code adds 1 - a / 60 for their code difference a
// (differences below 5 count as 0, above 50 as 60). Without a grid (size 0), or when the grids
// share no such cell, there is no evidence either way and the factor is 1.
struct GridFactor {
    std::int64_t numerator = 1;
    std::int64_t denominator = 1;
};
GridFactor CompareGrids(const MinutiaSet& probe, const MinutiaSet& candidate);

// score times the factor, truncated.
std::int32_t ApplyGridFactor(std::int32_t score, const GridFactor& factor);
