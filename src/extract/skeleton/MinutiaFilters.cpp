#include "extract/skeleton/MinutiaFilters.h"

#include "extract/IntegerGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::int32_t kCrowdDistance = 15;
constexpr std::int32_t kCrowdLimit = 5;
constexpr std::int32_t kFacingRows = 10;
constexpr std::int32_t kFacingDistance = 3;
constexpr std::int32_t kFacingBifurcationDistance = 6;
constexpr std::int32_t kFacingTolerance = 28;
constexpr std::int32_t kBackgroundRadius = 10;

// Candidates come in row order from detection; then a pair search can stop at the first
// candidate too many rows further down. Any other order is searched in full.
bool InRowOrder(const MinutiaCandidates& c)
{
    for (std::int32_t i = 1; i < c.count; ++i)
        if (c.y[i] < c.y[i - 1])
            return false;
    return true;
}

} // namespace

void FilterCrowding(MinutiaCandidates& c)
{
    // Counted on the list as detected, so a mark set here does not change another's count.
    std::array<std::int32_t, kMaxMinutiae> crowd{};
    const bool ordered = InRowOrder(c);
    for (std::int32_t i = 0; i < c.count; ++i) {
        for (std::int32_t j = i + 1; j < c.count; ++j) {
            const std::int32_t dx = std::abs(c.x[j] - c.x[i]);
            const std::int32_t dy = std::abs(c.y[j] - c.y[i]);
            if (ordered && dy >= kCrowdDistance)
                break;
            // A component of 15 or more already makes the distance 15 or more.
            if (dx < kCrowdDistance && dy < kCrowdDistance && OddDistance(dx, dy) < kCrowdDistance) {
                ++crowd[static_cast<std::size_t>(i)];
                ++crowd[static_cast<std::size_t>(j)];
            }
        }
    }
    for (std::int32_t i = 0; i < c.count; ++i)
        if (crowd[static_cast<std::size_t>(i)] > kCrowdLimit)
            c.angle[i] = kAngleCrowded;
}

void FilterFacingPairs(MinutiaCandidates& c)
{
    const bool ordered = InRowOrder(c);
    for (std::int32_t i = 0; i < c.count; ++i) {
        for (std::int32_t j = i + 1; j < c.count && c.angle[i] >= 0; ++j) {
            const std::int32_t dx = std::abs(c.x[i] - c.x[j]);
            const std::int32_t dy = std::abs(c.y[i] - c.y[j]);
            if (ordered && dy > kFacingRows)
                break;
            // A column difference of 6 or more already makes the distance too large.
            if (c.angle[j] < 0 || dy > kFacingRows || dx >= kFacingBifurcationDistance)
                continue;
            const std::int32_t e = OddDistance(dx, dy);
            const bool bothBifurcations = c.kind[i] == kBifurcation && c.kind[j] == kBifurcation;
            if (!((e < kFacingBifurcationDistance && bothBifurcations) || e < kFacingDistance))
                continue;
            std::int32_t n = c.angle[i] - c.angle[j];
            if (n < 0)
                n += 360;
            if (std::abs(n - 180) < kFacingTolerance) {
                c.angle[i] = kAngleFacingPair;
                c.angle[j] = kAngleFacingPair;
            }
        }
    }
}

void FilterNearBackground(MinutiaCandidates& c, const Raster& orientation)
{
    const std::int32_t lastColumn = orientation.Width() - 2;
    const std::int32_t lastRow = orientation.Height() - 2;
    for (std::int32_t i = 0; i < c.count; ++i) {
        if (c.angle[i] < 0)
            continue;
        const std::int32_t top = std::max(c.y[i] - kBackgroundRadius, 0);
        const std::int32_t bottom = std::min(c.y[i] + kBackgroundRadius, lastRow);
        const std::int32_t left = std::max(c.x[i] - kBackgroundRadius, 0);
        const std::int32_t right = std::min(c.x[i] + kBackgroundRadius, lastColumn);
        bool background = false;
        for (std::int32_t y = top; y <= bottom && !background; ++y) {
            const std::uint8_t* row = orientation.Row(y);
            background = std::any_of(row + left, row + std::max(left, right + 1),
                                     [](std::uint8_t o) { return (o & kBackgroundBit) != 0; });
        }
        if (background)
            c.angle[i] = kAngleNearBackground;
    }
}
