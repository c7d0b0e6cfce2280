/*
 * Finds cores and deltas in two stages. First the block field is scanned for blocks around which
 * the orientation makes a net turn on both an inner and an outer ring. Then touching candidates
 * are merged into clusters, and each cluster of a single type is placed on the pixel where the
 * orientation map is most disordered and given a direction. The second stage takes the candidates
 * of the first and reads the pixel map, so block field and pixel map must describe the same image.
 */
#include "extract/SingularPoints.h"

#include "extract/DigitalLine.h"
#include "extract/IntegerGeometry.h"
#include "extract/OrientationEnergy.h"

#include <algorithm>

namespace {

constexpr std::int32_t kRingMargin = 2;     // blocks with two full rings of neighbours
constexpr std::int32_t kPeakSearch = 16;    // pixels around the first peak searched again
constexpr std::int32_t kAngleRadius = 40;   // circle on which the direction is measured
// Accepts squared distances 1561..1639, that is radii of about 39.5 to 40.5 pixels.
constexpr std::int32_t kAngleRingSlack = 40; // |dx^2 + dy^2 - 1600| below this is on the circle
// The largest circular code difference, so a line with no pixel inside the image gets the worst
// score.
constexpr std::int32_t kNoLineDifference = 60;

// Both rings list their blocks clockwise on screen. RingIndex adds signed steps between successive
// entries, so reversing a ring would swap the signs of cores and deltas.
constexpr std::array<std::array<std::int32_t, 2>, 8> kInnerRing{{
    {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}}}; // (row, column) offsets
constexpr std::array<std::array<std::int32_t, 2>, 12> kOuterRing{{
    {-2, -1}, {-2, 0}, {-2, 1}, {-1, 2}, {0, 2}, {1, 2}, {2, 1}, {2, 0}, {2, -1}, {1, -2}, {0, -2}, {-1, -2}}};

// A value above 120 is folded to 240 minus it.
std::int32_t FoldOn240(std::int32_t v) { return v > 120 ? 240 - v : v; }

template <std::size_t N>
bool ReadRing(const Raster& codes, std::int32_t row, std::int32_t column,
              const std::array<std::array<std::int32_t, 2>, N>& ring, std::array<std::int32_t, N>& out)
{
    // No bounds check: the caller keeps kRingMargin blocks away from the border. One background
    // block rejects the ring and leaves `out` partly filled.
    for (std::size_t k = 0; k < N; ++k) {
        out[k] = codes.At(column + ring[k][1], row + ring[k][0]);
        if (out[k] == kBackgroundBlock)
            return false;
    }
    return true;
}

std::uint8_t CodeAt(const Raster& orientation, std::int32_t x, std::int32_t y)
{
    // The mask drops the background bit, so the result is the same whether or not that bit has
    // been set.
    return orientation.At(x, y) & kCodeMask;
}

// Average code difference between the pixels of the line from the ring point toward the peak
// (the peak excluded, pixels outside the image skipped) and the reference code.
std::int32_t LineDifference(const Raster& orientation, std::int32_t fromX, std::int32_t fromY, std::int32_t peakX,
                            std::int32_t peakY, std::int32_t reference)
{
    std::int32_t sum = 0;
    std::int32_t n = 0;
    WalkDigitalLine(fromX, fromY, peakX, peakY, 0, DigitalLineSteps(fromX, fromY, peakX, peakY) - 1,
                    [&](std::int32_t x, std::int32_t y) {
                        if (orientation.Contains(x, y)) {
                            sum += CodeDifference(CodeAt(orientation, x, y), reference);
                            ++n;
                        }
                        return true;
                    });
    return n == 0 ? kNoLineDifference : sum / n;
}

// Tries each pixel of the circle around the peak and returns the direction from the circle toward
// the peak along which the ridges run most nearly parallel to the connecting line. On a tie the
// first pixel in row order wins.
std::int32_t SingularAngle(const Raster& orientation, std::int32_t peakX, std::int32_t peakY)
{
    std::int32_t best = 120;
    std::int32_t angle = 0;
    for (std::int32_t dy = -kAngleRadius; dy <= kAngleRadius; ++dy) {
        for (std::int32_t dx = -kAngleRadius; dx <= kAngleRadius; ++dx) {
            if (std::abs(dx * dx + dy * dy - kAngleRadius * kAngleRadius) >= kAngleRingSlack)
                continue;
            const std::int32_t x = peakX + dx;
            const std::int32_t y = peakY + dy;
            const std::int32_t o = VectorAngle(peakX, peakY, x, y);
            // Codes grow clockwise while degrees grow counterclockwise, hence the subtraction: 135
            // degrees gives 90 and then code 30. Direction 0 gives 120, which CodeDifference
            // treats the same as 0.
            const std::int32_t reference = 120 - (o * 120 / 180) % 120;
            const std::int32_t difference = LineDifference(orientation, x, y, peakX, peakY, reference);
            if (difference < best) {
                best = difference;
                angle = o;
            }
        }
    }
    return angle;
}

} // namespace

// Counts the half turns the orientation makes along a closed ring. A code names an axis, so it
// stands for two directions on a 240-step circle, c and c + 120; the one nearer to the previous
// direction is followed. Codes 0, 15, ..., 105 advance by 15 eight times, which sums to 120 and
// gives 1; the reverse order gives -1.
std::int32_t RingIndex(const std::int32_t* codes, std::int32_t n)
{
    // Starting from the last entry closes the ring, so the step from last to first is counted too.
    std::int32_t prev = codes[n - 1];
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t c = codes[i];
        const std::int32_t a = FoldOn240(std::abs(prev - c));
        const std::int32_t b = FoldOn240(std::abs(prev - (c + 120)));
        // Both directions are equally far, 60 steps each way, so the sense of the turn is
        // undecidable and the ring counts as having none.
        if (a == b)
            return 0;
        if (b < a)
            c += 120;
        std::int32_t step = c - prev;
        // Takes the short way round the circle: from 0 to 225 is a step of -15, not 225.
        if (step > 120)
            step -= 240;
        else if (step < -120)
            step += 240;
        sum += step;
        prev = c;
    }
    return sum / 120;
}

SingularCandidates FindSingularCandidates(const BlockField& field)
{
    SingularCandidates candidates;
    std::array<std::int32_t, kInnerRing.size()> inner{};
    std::array<std::int32_t, kOuterRing.size()> outer{};
    for (std::int32_t bi = kRingMargin; bi < field.Rows() - kRingMargin; ++bi) {
        for (std::int32_t bj = kRingMargin; bj < field.Columns() - kRingMargin; ++bj) {
            if (!ReadRing(field.codes, bi, bj, kInnerRing, inner) || !ReadRing(field.codes, bi, bj, kOuterRing, outer))
                continue;
            const std::int32_t d = RingIndex(inner.data(), static_cast<std::int32_t>(inner.size()));
            const std::int32_t e = RingIndex(outer.data(), static_cast<std::int32_t>(outer.size()));
            // The outer ring decides, and the inner one must be nonzero with the same sign: d = 1,
            // e = 1 passes, while d = 0 or d = -1 with e = 1 is dropped.
            if (e == 0 || (d != e && d * e <= 0))
                continue;
            // The arrays are full, so the rest of the field is not scanned.
            if (candidates.count == kMaxSingularPoints)
                return candidates;
            const auto k = static_cast<std::size_t>(candidates.count++);
            candidates.column[k] = bj;
            candidates.row[k] = bi;
            candidates.index[k] = e;
        }
    }
    return candidates;
}

// Sums the code differences between a pixel and its 5 x 5 neighbourhood, clipped at the border.
// Undefined neighbours add nothing, and an undefined centre yields 0, so it cannot outrank a pixel
// with real disorder.
std::int32_t OrientationDisorder(const Raster& orientation, std::int32_t x, std::int32_t y)
{
    const std::int32_t centre = CodeAt(orientation, x, y);
    if (centre == kUndefinedCode)
        return 0;
    std::int32_t sum = 0;
    for (std::int32_t j = std::max(y - 2, 0); j <= std::min(y + 2, orientation.Height() - 1); ++j) {
        for (std::int32_t i = std::max(x - 2, 0); i <= std::min(x + 2, orientation.Width() - 1); ++i) {
            const std::int32_t code = CodeAt(orientation, i, j);
            if (code != kUndefinedCode)
                sum += CodeDifference(code, centre);
        }
    }
    return sum;
}

void LocateSingularPoints(const SingularCandidates& candidates, const Raster& orientation, SingularSet& points)
{
    std::array<bool, kMaxSingularPoints> used{};
    std::array<std::int32_t, kMaxSingularPoints> members{};
    for (std::int32_t first = 0; first < candidates.count; ++first) {
        if (used[first])
            continue;
        // Grow the cluster by candidates within two blocks of any member until none is added.
        std::int32_t size = 0;
        members[size++] = first;
        used[first] = true;
        // Another pass is needed after each addition, because a new member may touch a candidate
        // that was already passed over.
        for (bool added = true; added;) {
            added = false;
            for (std::int32_t k = 0; k < candidates.count; ++k) {
                if (used[k])
                    continue;
                for (std::int32_t m = 0; m < size; ++m) {
                    const std::int32_t dc = candidates.column[k] - candidates.column[members[m]];
                    const std::int32_t dr = candidates.row[k] - candidates.row[members[m]];
                    // Admits the eight touching blocks: an offset of (1, 1) gives 2, while (2, 0)
                    // gives 4 and stays out.
                    if (dc * dc + dr * dr < 4) {
                        members[size++] = k;
                        used[k] = true;
                        added = true;
                        break;
                    }
                }
            }
        }
        const std::int32_t type = candidates.index[first];
        // A cluster of mixed types yields no point at all. Its members stay marked as used, so
        // they cannot form a smaller cluster later.
        if (std::any_of(members.begin(), members.begin() + size,
                        [&](std::int32_t m) { return candidates.index[m] != type; }))
            continue;

        // Starting at -1 lets the first pixel become the peak even when its disorder is 0. The
        // strict comparison keeps the earliest of equal pixels.
        std::int32_t peakX = 0, peakY = 0, peak = -1;
        for (std::int32_t m = 0; m < size; ++m) {
            const std::int32_t top = candidates.row[members[m]] * kBlockSide;
            const std::int32_t left = candidates.column[members[m]] * kBlockSide;
            for (std::int32_t y = top; y < top + kBlockSide; ++y)
                for (std::int32_t x = left; x < left + kBlockSide; ++x)
                    if (const std::int32_t d = OrientationDisorder(orientation, x, y); d > peak)
                        peak = d, peakX = x, peakY = y;
        }
        // The search centre is copied because the loops move peakX and peakY while their bounds
        // are still being evaluated. The second search can thus leave the cluster's blocks, but
        // only for a strictly larger disorder.
        const std::int32_t aroundX = peakX, aroundY = peakY;
        for (std::int32_t y = std::max(aroundY - kPeakSearch, 0);
             y <= std::min(aroundY + kPeakSearch, orientation.Height() - 1); ++y)
            for (std::int32_t x = std::max(aroundX - kPeakSearch, 0);
                 x <= std::min(aroundX + kPeakSearch, orientation.Width() - 1); ++x)
                if (const std::int32_t d = OrientationDisorder(orientation, x, y); d > peak)
                    peak = d, peakX = x, peakY = y;

        // Points are appended after those already in the set, as the count is not reset here. Once
        // the set is full, the remaining clusters are dropped.
        if (points.count == kMaxSingularPoints)
            return;
        const auto k = static_cast<std::size_t>(points.count++);
        points.x[k] = peakX;
        points.y[k] = peakY;
        points.angle[k] = SingularAngle(orientation, peakX, peakY);
        points.type[k] = type;
    }
}
