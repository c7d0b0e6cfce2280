#include "extract/skeleton/GapBridging.h"

#include "extract/DigitalLine.h"
#include "extract/IntegerGeometry.h"
#include "extract/skeleton/SkeletonTrace.h"

#include <algorithm>

namespace {

constexpr std::int32_t kTraceSteps = 10;
constexpr std::int32_t kMinTraceSteps = 3; // a ridge needs more steps than this to give a direction
constexpr std::int32_t kSearchRadius = 15;
constexpr std::int32_t kFacingAngle = 164; // opposite directions within 16 degrees

using RidgeTrace = TracedPixels<kTraceSteps>;

// Direction an ending points to: from the far end of its trace toward it; -1 when the ridge is
// too short or bent to give one. The trace is left white.
std::int32_t EndingDirection(Raster& skeleton, SkeletonPoint ending, RidgeTrace& trace)
{
    SkeletonPoint end;
    if (TraceRidge(skeleton, ending, kTraceSteps, trace, end) <= kMinTraceSteps)
        return -1;
    return VectorAngle(ending.x, ending.y, end.x, end.y);
}

bool LineIsClear(const Raster& skeleton, SkeletonPoint from, SkeletonPoint to)
{
    // From the first pixel after `from` up to the one before `to`.
    return WalkDigitalLine(from.x, from.y, to.x, to.y, 1, DigitalLineSteps(from.x, from.y, to.x, to.y) - 1,
                           [&](std::int32_t x, std::int32_t y) { return !IsBlack(skeleton, x, y); });
}

// Whether the black pixel `candidate` is an ending facing the ending `from`, which points to
// `direction`. The candidate's own trace is undone at once.
bool FacesEnding(Raster& skeleton, SkeletonPoint from, std::int32_t direction, SkeletonPoint candidate,
                 RidgeTrace& scratch)
{
    // The conditions are independent; the cheap ones go first.
    const std::int32_t back = VectorAngle(from.x, from.y, candidate.x, candidate.y);
    if (AngleDifference(back, direction) <= kFacingAngle || CrossingNumber(skeleton, candidate) != 1 ||
        !LineIsClear(skeleton, from, candidate))
        return false;
    const std::int32_t candidateDirection = EndingDirection(skeleton, candidate, scratch);
    scratch.Paint(skeleton, kBlack);
    return candidateDirection >= 0 && AngleDifference(candidateDirection, (back + 180) % 360) > kFacingAngle;
}

void BridgeFrom(Raster& skeleton, SkeletonPoint ending, RidgeTrace& trace, RidgeTrace& scratch)
{
    const std::int32_t w = skeleton.Width();
    const std::int32_t h = skeleton.Height();
    const std::int32_t direction = EndingDirection(skeleton, ending, trace);
    if (direction >= 0) {
        const std::int32_t top = std::max(ending.y - kSearchRadius, 1);
        const std::int32_t bottom = std::min(ending.y + kSearchRadius, h - 2);
        const std::int32_t left = std::max(ending.x - kSearchRadius, 1);
        const std::int32_t right = std::min(ending.x + kSearchRadius, w - 2);
        bool found = false;
        SkeletonPoint partner;
        for (std::int32_t y = top; y <= bottom && !found; ++y) {
            const std::uint8_t* row = skeleton.Row(y);
            for (std::int32_t x = left; x <= right && !found; ++x)
                if (row[x] == kBlack && FacesEnding(skeleton, ending, direction, {x, y}, scratch)) {
                    partner = {x, y};
                    found = true;
                }
        }
        if (found)
            WalkDigitalLine(ending.x, ending.y, partner.x, partner.y, 0,
                            DigitalLineSteps(ending.x, ending.y, partner.x, partner.y) - 1,
                            [&](std::int32_t x, std::int32_t y) {
                                Paint(skeleton, {x, y}, kBlack);
                                return true;
                            });
    }
    trace.Paint(skeleton, kBlack);
}

} // namespace

void BridgeGaps(Raster& skeleton, const Raster& orientation)
{
    const std::int32_t w = skeleton.Width();
    const std::int32_t h = skeleton.Height();
    if (orientation.Width() != w || orientation.Height() != h)
        return;
    RidgeTrace trace;
    RidgeTrace scratch;
    for (std::int32_t y = 1; y <= h - 2; ++y) {
        const std::uint8_t* row = skeleton.Row(y);
        const std::uint8_t* codes = orientation.Row(y);
        for (std::int32_t x = 1; x <= w - 2; ++x)
            if (row[x] == kBlack && !(codes[x] & kBackgroundBit) && CrossingNumber(skeleton, x, y) == 1)
                BridgeFrom(skeleton, {x, y}, trace, scratch);
    }
}
