#include "extract/skeleton/MinutiaDetection.h"

#include "extract/FeatureSet.h"
#include "extract/IntegerGeometry.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr std::int32_t kEndingSteps = 20;
constexpr std::int32_t kBranchSteps = 20;
constexpr std::int32_t kMinBranchSteps = 10;
constexpr std::int32_t kFreeSteps = 3;      // branch steps taken whatever the crossing number
constexpr std::int32_t kMinLargestGap = 90; // of the branch angle differences
constexpr std::int32_t kDeviationRadius = 10;
constexpr std::int32_t kDeviationScale = 60; // largest code difference

using BifurcationTrace = TracedPixels<3 * kBranchSteps>;

// One branch of a bifurcation; returns the steps made and the position reached in `end`.
std::int32_t TraceBifurcationBranch(Raster& skeleton, SkeletonPoint at, BifurcationTrace& traced,
                                    SkeletonPoint& end)
{
    SideNeighbours sides;
    end = at;
    std::int32_t steps = 0;
    while (steps < kBranchSteps) {
        if (steps >= kFreeSteps && CrossingNumber(skeleton, end) != 1)
            break;
        if (steps == 1)
            sides.Hide(skeleton, at, end);
        const bool moved = TraceStep(skeleton, end, traced);
        sides.Restore(skeleton);
        if (!moved)
            break;
        ++steps;
    }
    return steps;
}

} // namespace

std::int32_t EndingAngle(Raster& skeleton, SkeletonPoint at)
{
    TracedPixels<kEndingSteps> traced;
    SkeletonPoint end;
    const std::int32_t steps = TraceRidge(skeleton, at, kEndingSteps, traced, end);
    traced.Paint(skeleton, kBlack);
    return steps == kEndingSteps ? VectorAngle(at.x, at.y, end.x, end.y) : kAngleUnclear;
}

std::int32_t Bisector(std::int32_t p, std::int32_t q)
{
    const std::int32_t gap = std::abs(p - q);
    if (gap <= 180)
        return (p + q) / 2;
    const std::int32_t bisector = (360 - gap) / 2 + std::max(p, q);
    return bisector > 360 ? bisector - 360 : bisector;
}

std::int32_t BifurcationAngle(Raster& skeleton, SkeletonPoint at)
{
    BifurcationTrace traced;
    std::array<std::int32_t, 3> a{};
    bool shortBranch = false;
    for (std::size_t k = 0; k < 3 && !shortBranch; ++k) {
        SkeletonPoint end;
        if (TraceBifurcationBranch(skeleton, at, traced, end) < kMinBranchSteps)
            shortBranch = true;
        else
            a[k] = VectorAngle(at.x, at.y, end.x, end.y);
    }
    traced.Paint(skeleton, kBlack);
    if (shortBranch)
        return kAngleShortBranch;

    const std::int32_t b = AngleDifference(a[2], a[1]);
    const std::int32_t c = AngleDifference(a[1], a[0]);
    const std::int32_t d = AngleDifference(a[2], a[0]);
    if (std::min({b, c, d}) == 0 || std::max({b, c, d}) < kMinLargestGap)
        return kAngleUnclear;
    if (d < std::min(b, c))
        return Bisector(a[0], a[2]);
    if (c < b)
        return Bisector(a[0], a[1]);
    return Bisector(a[1], a[2]);
}

std::int32_t OrientationDeviation(const Raster& orientation, std::int32_t x, std::int32_t y)
{
    const std::int32_t own = orientation.At(x, y) & kCodeMask;
    if (own == kOrientationUndefined)
        return 0;
    const std::int32_t top = std::max(y - kDeviationRadius, 0);
    const std::int32_t bottom = std::min(y + kDeviationRadius, orientation.Height() - 1);
    const std::int32_t left = std::max(x - kDeviationRadius, 0);
    const std::int32_t right = std::min(x + kDeviationRadius, orientation.Width() - 1);
    std::int64_t sum = 0;
    std::int64_t defined = 0;
    for (std::int32_t v = top; v <= bottom; ++v) {
        const std::uint8_t* row = orientation.Row(v);
        for (std::int32_t u = left; u <= right; ++u) {
            const std::int32_t code = row[u] & kCodeMask;
            if (code == kOrientationUndefined)
                continue;
            sum += CodeDifference(code, own);
            ++defined;
        }
    }
    return static_cast<std::int32_t>(sum * 255 / (defined * kDeviationScale));
}

void DetectMinutiae(Raster& skeleton, const Raster& orientation, MinutiaCandidates& out)
{
    const std::int32_t w = skeleton.Width();
    const std::int32_t h = skeleton.Height();
    if (orientation.Width() != w || orientation.Height() != h)
        return;
    for (std::int32_t y = 2; y <= h - 3; ++y) {
        for (std::int32_t x = 2; x <= w - 3; ++x) {
            if (out.Full())
                return;
            if (skeleton.At(x, y) != kBlack || (orientation.At(x, y) & kBackgroundBit))
                continue;
            const std::int32_t crossing = CrossingNumber(skeleton, x, y);
            if (crossing == 1)
                out.Add(x, y, EndingAngle(skeleton, {x, y}), kRidgeEnding,
                        OrientationDeviation(orientation, x, y));
            else if (crossing == 3)
                out.Add(x, y, BifurcationAngle(skeleton, {x, y}), kBifurcation,
                        OrientationDeviation(orientation, x, y));
        }
    }
}
