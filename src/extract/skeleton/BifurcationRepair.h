#pragma once

#include "extract/Raster.h"
#include "extract/skeleton/SkeletonTrace.h"

#include <array>
#include <cstdint>

inline constexpr std::int32_t kBranchPixels = 30;

// How the trace of a junction's branch ended.
inline constexpr std::int32_t kBranchEnding = 0;   // at a line end (or a dead end)
inline constexpr std::int32_t kBranchFull = 1;     // after kBranchPixels pixels
inline constexpr std::int32_t kBranchJunction = 2; // at another junction, or at an earlier branch's end
inline constexpr std::int32_t kBranchOther = -1;   // at a pixel with more than two further ways

inline constexpr std::int32_t kJunctionUnclassified = 0;
inline constexpr std::int32_t kJunctionStraight = 1; // a line with a branch leaving it at a right angle
inline constexpr std::int32_t kJunctionOpen = 2;     // a line with a branch leaving it obliquely

struct Branch {
    TracedPixels<kBranchPixels> pixels; // the junction first, the pixel where the branch ended last
    std::int32_t status = kBranchEnding;
    std::int32_t angle = 0; // from the last pixel toward the junction
    std::int32_t Length() const { return pixels.Size(); }
};

struct Junction {
    SkeletonPoint at;
    std::array<Branch, 3> branches;
    std::int32_t kind = kJunctionUnclassified;
};

// Traces the three branches of the junction at `at` one after the other, each at most
// kBranchPixels pixels. The pixels a branch left are white when this returns (its last pixel
// stays as it was unless it closed a loop); Junction::branches tells how to undo it.
void TraceJunction(Raster& skeleton, SkeletonPoint at, Junction& junction);

// The class of a junction from the circular differences of its branch angles.
std::int32_t ClassifyJunction(std::int32_t a0, std::int32_t a1, std::int32_t a2);

// Repairs the skeleton (0 ridge) around its foreground junctions at least 21 pixels from every
// border, in row order: opens small loops, turns small triangles into a star, removes short
// bridges between neighbouring ridges and thins short links. `orientation` (bit 7 = background)
// must have the skeleton's size.
void RepairBifurcations(Raster& skeleton, const Raster& orientation);
