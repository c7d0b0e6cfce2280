#include "extract/skeleton/Thinning.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The neighbour patterns whose centre pixel lies on the thick side of a ridge edge or corner and
// can go without breaking the line; the set is asymmetric so that a ridge two pixels wide keeps
// one of its sides.
constexpr std::array<std::uint8_t, 34> kDeletablePatterns{7,   14,  15,  28,  30,  31,  56,  60,  62,  63,  67,  88,
                                                          97,  99,  112, 120, 124, 126, 131, 135, 143, 159, 191, 193,
                                                          195, 208, 216, 224, 225, 227, 240, 248, 252, 254};

constexpr std::array<bool, 256> MakeDeletable()
{
    std::array<bool, 256> table{};
    for (const std::uint8_t p : kDeletablePatterns)
        table[p] = true;
    return table;
}

constexpr std::array<bool, 256> kDeletable = MakeDeletable();

inline std::uint32_t Black(std::uint8_t v)
{
    return v == kBlack ? 1u : 0u;
}

} // namespace

bool IsThinningDeletable(std::uint8_t pattern)
{
    return kDeletable[pattern];
}

std::int32_t ThinRidges(Raster& binary, std::int32_t maxPasses)
{
    const std::int32_t w = binary.Width();
    const std::int32_t h = binary.Height();
    if (w < 3 || h < 3)
        return 0;
    const auto width = static_cast<std::size_t>(w);
    // Rows as they were when the pass began: the row being thinned and the one above it, in a
    // ring of two; the row below is still untouched in the raster.
    std::vector<std::uint8_t> ring(2 * width);
    std::vector<std::uint8_t> examine(static_cast<std::size_t>(h), 1);
    std::vector<std::uint8_t> deleted(static_cast<std::size_t>(h), 0);
    std::int32_t passes = 0;
    while (passes < maxPasses) {
        ++passes;
        bool anyDeletion = false;
        const std::uint8_t* up = binary.Row(0);
        for (std::int32_t y = 1; y <= h - 2; ++y) {
            deleted[static_cast<std::size_t>(y)] = 0;
            if (!examine[static_cast<std::size_t>(y)]) {
                up = binary.Row(y); // unchanged in this pass
                continue;
            }
            std::uint8_t* mid = ring.data() + static_cast<std::size_t>(y & 1) * width;
            std::uint8_t* out = binary.Row(y);
            std::memcpy(mid, out, width);
            const std::uint8_t* down = binary.Row(y + 1);
            bool rowDeletion = false;
            for (std::int32_t x = 1; x <= w - 2; ++x) {
                if (mid[x] != kBlack)
                    continue;
                const std::uint32_t pattern = Black(up[x]) | Black(up[x + 1]) << 1 | Black(mid[x + 1]) << 2 |
                                              Black(down[x + 1]) << 3 | Black(down[x]) << 4 |
                                              Black(down[x - 1]) << 5 | Black(mid[x - 1]) << 6 |
                                              Black(up[x - 1]) << 7;
                if (kDeletable[pattern]) {
                    out[x] = kWhite;
                    rowDeletion = true;
                }
            }
            deleted[static_cast<std::size_t>(y)] = rowDeletion ? 1 : 0;
            anyDeletion = anyDeletion || rowDeletion;
            up = mid;
        }
        if (!anyDeletion)
            break;
        std::swap(examine, deleted);
    }
    return passes;
}
