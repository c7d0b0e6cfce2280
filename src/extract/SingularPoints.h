#pragma once

#include "extract/BlockOrientation.h"
#include "extract/FeatureSet.h"
#include "extract/Raster.h"

#include <array>
#include <cstdint>

// Blocks whose two rings of neighbouring block orientations turn by half a turn (+1, a core) or
// back (-1, a delta). At most 100 are kept, in block scan order; further ones are dropped.
struct SingularCandidates {
    std::int32_t count = 0;
    std::array<std::int32_t, kMaxSingularPoints> column{};
    std::array<std::int32_t, kMaxSingularPoints> row{};
    std::array<std::int32_t, kMaxSingularPoints> index{};
};

// Poincare index of a ring of orientation codes (127 is taken as a value like any other).
std::int32_t RingIndex(const std::int32_t* codes, std::int32_t n);

SingularCandidates FindSingularCandidates(const BlockField& field);

// Groups neighbouring candidates, finds the peak of orientation disorder in each group of one
// kind on the pixel orientation map and its direction, and appends the points to `points`.
void LocateSingularPoints(const SingularCandidates& candidates, const Raster& orientation, SingularSet& points);

// Disorder of a pixel: the summed code difference to the defined codes of its 5 x 5 neighbourhood.
std::int32_t OrientationDisorder(const Raster& orientation, std::int32_t x, std::int32_t y);
