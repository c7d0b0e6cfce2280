#pragma once

#include "extract/Raster.h"

#include <cstdint>

struct AlgorithmParams;

inline constexpr std::int32_t kBlockSide = 16;
inline constexpr std::uint8_t kBackgroundBlock = 255;

// One code and one coherence per 16 x 16 block of the working image; the right and bottom
// remainders of the image belong to no block.
struct BlockField {
    Raster codes;
    Raster coherence;
    std::int32_t Columns() const { return codes.Width(); }
    std::int32_t Rows() const { return codes.Height(); }
};

// Sums the pixel energies of each block, then takes the sums of its clipped 3 x 3 block
// neighbourhood through the orientation step in block form.
BlockField EstimateBlockOrientation(const Raster& image, const AlgorithmParams& params);

// A block with 4 or fewer coherent blocks in its clipped 3 x 3 neighbourhood (itself included)
// becomes a background block. The coherence raster is read, not changed.
void CleanBlockMask(BlockField& field, std::uint8_t coherenceLimit);
