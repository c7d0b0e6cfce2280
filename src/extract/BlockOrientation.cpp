/*
 * Turns a working image into one direction code and one coherence value per 16 x 16 block. Pixel
 * energies are summed per block first, and a second pass averages those sums over neighbouring
 * blocks before a code is chosen, so the sums must be complete before it starts. The mask step
 * then works on the finished field, reading coherence and overwriting codes.
 */
#include "extract/BlockOrientation.h"

#include "extract/AlgorithmParams.h"
#include "extract/OrientationEnergy.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::int32_t kBlockFloorScale = 512;
constexpr std::int32_t kMaxBackgroundNeighbours = 4;

} // namespace

BlockField EstimateBlockOrientation(const Raster& image, const AlgorithmParams& params)
{
    const std::int32_t bw = image.Width() / kBlockSide;
    const std::int32_t bh = image.Height() / kBlockSide;
    BlockField field{Raster(bw, bh), Raster(bw, bh)};
    // An image under 16 pixels on either side gives an empty field, returned before any buffer is
    // sized or indexed.
    if (bw == 0 || bh == 0)
        return field;

    std::vector<Energies> sums(static_cast<std::size_t>(bw) * bh);
    std::vector<std::int32_t> row(static_cast<std::size_t>(4) * image.Width());
    const std::int32_t w = image.Width();
    for (std::int32_t y = 0; y < bh * kBlockSide; ++y) {
        RowEnergies(image, y, row.data(), row.data() + w, row.data() + 2 * w, row.data() + 3 * w);
        Energies* blockRow = &sums[static_cast<std::size_t>(y / kBlockSide) * bw];
        for (std::int32_t x = 0; x < bw * kBlockSide; ++x) {
            Energies& s = blockRow[x / kBlockSide];
            s.h += row[x];
            s.d1 += row[w + x];
            s.v += row[2 * w + x];
            s.d2 += row[3 * w + x];
        }
    }

    const std::int32_t floor = params.blockEnergyFloor * kBlockFloorScale;
    for (std::int32_t bi = 0; bi < bh; ++bi) {
        for (std::int32_t bj = 0; bj < bw; ++bj) {
            Energies s;
            std::int32_t n = 0;
            for (std::int32_t i = std::max(bi - 1, 0); i <= std::min(bi + 1, bh - 1); ++i) {
                for (std::int32_t j = std::max(bj - 1, 0); j <= std::min(bj + 1, bw - 1); ++j) {
                    const Energies& b = sums[static_cast<std::size_t>(i) * bw + j];
                    s.h += b.h, s.d1 += b.d1, s.v += b.v, s.d2 += b.d2;
                    ++n;
                }
            }
            // Dividing by n keeps border blocks comparable with inner ones: in a field of at least
            // 3 x 3 blocks, n is 4 in a corner, 6 along an edge and 9 inside.
            const Energies mean{s.h / n, s.d1 * kDiagonalWeightPercent / (100 * n), s.v / n,
                                s.d2 * kDiagonalWeightPercent / (100 * n)};
            const OrientationEstimate estimate = OrientationFromEnergies(mean, floor);
            field.codes.At(bj, bi) = estimate.code;
            field.coherence.At(bj, bi) = estimate.coherence;
        }
    }
    return field;
}

void CleanBlockMask(BlockField& field, std::uint8_t coherenceLimit)
{
    const std::int32_t bw = field.Columns();
    const std::int32_t bh = field.Rows();
    for (std::int32_t bi = 0; bi < bh; ++bi) {
        for (std::int32_t bj = 0; bj < bw; ++bj) {
            std::int32_t coherent = 0;
            for (std::int32_t i = std::max(bi - 1, 0); i <= std::min(bi + 1, bh - 1); ++i)
                for (std::int32_t j = std::max(bj - 1, 0); j <= std::min(bj + 1, bw - 1); ++j)
                    coherent += field.coherence.At(j, i) < coherenceLimit ? 1 : 0;
            // Values below the limit count as coherent, so lower means stronger. A corner block
            // has at most four blocks in its clipped window and cannot exceed 4, so it becomes
            // background whatever its coherence; an edge block with six needs five.
            if (coherent <= kMaxBackgroundNeighbours)
                field.codes.At(bj, bi) = kBackgroundBlock;
        }
    }
}
