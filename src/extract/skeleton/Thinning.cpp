#include "extract/skeleton/Thinning.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The neighbour patterns of the pixels a pass removes: edge pixels with the ridge below them or
// to their right, and corners. Being one-sided, the set leaves one side of a ridge two pixels
// wide standing.
constexpr std::array<std::uint8_t, 34> kDeletablePatterns{
    7,   14,  15,  28,  30,  31,  56,  60,  62,  63,  67,  88,  97,  99,  112, 120, 124,
    126, 131, 135, 143, 159, 191, 193, 195, 208, 216, 224, 225, 227, 240, 248, 252, 254};

constexpr std::array<bool, 256> MakeDeletable()
{
    std::array<bool, 256> table{};
    for (const std::uint8_t p : kDeletablePatterns)
        table[p] = true;
    return table;
}

constexpr std::array<bool, 256> kDeletable = MakeDeletable();

// The 3 x 3 neighbourhood as three columns of 3 bits (bit 0 the row above, bit 2 the row
// below), left column in bits 0..2: true when the centre is black and deletable. Sliding the
// window one column is a shift, so a pass reads each pixel of the three rows once.
constexpr std::array<bool, 512> MakeDeletableWindows()
{
    std::array<bool, 512> table{};
    for (std::uint32_t w = 0; w < 512; ++w) {
        const auto bit = [w](std::uint32_t column, std::uint32_t row) {
            return (w >> (3 * column + row)) & 1u;
        };
        if (!bit(1, 1))
            continue;
        const std::uint32_t pattern = bit(1, 0) | bit(2, 0) << 1 | bit(2, 1) << 2 | bit(2, 2) << 3 |
                                      bit(1, 2) << 4 | bit(0, 2) << 5 | bit(0, 1) << 6 | bit(0, 0) << 7;
        table[w] = kDeletable[pattern];
    }
    return table;
}

constexpr std::array<bool, 512> kDeletableWindow = MakeDeletableWindows();

inline std::uint32_t Column(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down,
                            std::int32_t x)
{
    return (up[x] == kBlack ? 1u : 0u) | (mid[x] == kBlack ? 2u : 0u) | (down[x] == kBlack ? 4u : 0u);
}

} // namespace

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
            // Only black pixels can go: jump from one to the next, sliding the window along runs.
            std::int32_t x = 1;
            while (x <= w - 2) {
                const void* next = std::memchr(mid + x, kBlack, static_cast<std::size_t>(w - 1 - x));
                if (next == nullptr)
                    break;
                x = static_cast<std::int32_t>(static_cast<const std::uint8_t*>(next) - mid);
                std::uint32_t window = Column(up, mid, down, x - 1) | Column(up, mid, down, x) << 3;
                for (; x <= w - 2 && mid[x] == kBlack; ++x) {
                    window = (window & 0x3Fu) | Column(up, mid, down, x + 1) << 6;
                    if (kDeletableWindow[window]) {
                        out[x] = kWhite;
                        rowDeletion = true;
                    }
                    window >>= 3;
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
