#include "match/MatchAlignment.h"

#include "extract/IntegerGeometry.h"
#include "match/MatchGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

// Rotation votes are smoothed over ten bins, five below to four above; the centroid looks at
// the 20 bins of an extended row in which bins 256..247 come before bin 0 and bins 0..9 follow
// bin 255, so the peak bin p covers row entries p..p + 19.
constexpr std::int32_t kSmoothBelow = 5;
constexpr std::int32_t kSmoothAbove = 4;
constexpr std::int32_t kRowOffset = 10;
constexpr std::int32_t kExtendedRow = kRowOffset + kByteCircle + kRowOffset;
constexpr std::int32_t kCentroidWindow = 20;
constexpr std::int32_t kLeastPeakVotes = 20; // bins with fewer votes never count in the centroid
constexpr std::int32_t kShiftWindow = 10;

} // namespace

std::int32_t EstimateRotation(const CandidateWork& work, const PreparedProbe& probe)
{
    // Bins -5..260 laid out in a row (below 0 and above 256 they wrap by 256), then a running
    // sum of ten.
    constexpr std::int32_t kSpan = kSmoothBelow + kSmoothAbove + 1;
    std::array<std::int64_t, kRotationBins + kSpan - 1> spread{};
    for (std::int32_t j = 0; j < kRotationBins + kSpan - 1; ++j) {
        const std::int32_t i = j - kSmoothBelow;
        spread[At(j)] = work.rotationVotes[At(i < 0 ? i + kByteCircle : (i > kByteCircle ? i - kByteCircle : i))];
    }
    std::array<std::int64_t, kRotationBins> smoothed{};
    std::int64_t running = 0;
    for (std::int32_t j = 0; j < kSpan - 1; ++j)
        running += spread[At(j)];
    for (std::int32_t t = 0; t < kRotationBins; ++t) {
        running += spread[At(t + kSpan - 1)];
        smoothed[At(t)] = running;
        running -= spread[At(t)];
    }
    std::int32_t peak = 0;
    std::int64_t peakVotes = 0;
    for (std::int32_t t = 0; t < kRotationBins; ++t)
        if (probe.allowed[At(t)] && smoothed[At(t)] > peakVotes) {
            peak = t;
            peakVotes = smoothed[At(t)];
        }
    std::array<std::int64_t, kExtendedRow> row{};
    for (std::int32_t i = 0; i < kRowOffset; ++i) {
        row[At(i)] = smoothed[At(kByteCircle - i)];
        row[At(kRowOffset + kByteCircle + i)] = smoothed[At(i)];
    }
    std::copy(smoothed.begin(), smoothed.begin() + kByteCircle, row.begin() + kRowOffset);
    const std::int64_t half = peakVotes / 2;
    std::int64_t weights = 0;
    std::int64_t moments = 0;
    for (std::int32_t i = peak; i < peak + kCentroidWindow; ++i) {
        const std::int64_t votes = row[At(i)];
        if (votes > half && votes > kLeastPeakVotes) {
            weights += votes - half;
            moments += (votes - half) * i;
        }
    }
    std::int32_t rotation = (weights == 0 ? 0 : static_cast<std::int32_t>(moments / weights)) - kRowOffset;
    if (rotation < 0)
        rotation += kByteCircle;
    if (rotation > kByteCircle - 1)
        rotation -= kByteCircle;
    return rotation;
}

void RotateCandidate(CandidateWork& work, MinutiaSet& candidate, std::int32_t rotation)
{
    const TrigTables& trig = MatchTrigTables();
    const std::int32_t px = work.pivotX;
    const std::int32_t py = work.pivotY;
    for (std::int32_t i = 0; i < candidate.count; ++i) {
        const std::int32_t x = candidate.x[At(i)];
        const std::int32_t y = candidate.y[At(i)];
        const std::int32_t d = PointDistance(px, py, x, y);
        std::int32_t turn = rotation + VectorAngle(px, py, x, y) * kTurnStepsPerDegree / kTurnScale;
        if (turn > kByteCircle - 1)
            turn -= kByteCircle;
        const auto degree = At(turn * kDegreesPerTurnStep / kTurnScale);
        candidate.x[At(i)] = px - d * trig.cosine[degree] / kTrigScale;
        candidate.y[At(i)] = py + d * trig.sine[degree] / kTrigScale;
        candidate.angle[At(i)] = CircleSum(candidate.angle[At(i)], rotation);
    }
    for (std::int32_t v = 0; v < work.segmentCount; ++v)
        work.segments[At(v)].direction = static_cast<std::uint8_t>(CircleSum(work.segments[At(v)].direction, rotation));
}

std::int64_t VoteTranslations(MatchContext& context, const MinutiaSet& probe, const MinutiaSet& candidate,
                              const MatchSettings& settings)
{
    CandidateWork& work = context.candidate;
    const PreparedProbe& prepared = context.probe;
    const std::int32_t lt = settings.lengthTolerance;
    const std::int32_t at = settings.angleTolerance;
    if (work.shiftLow <= work.shiftHigh) {
        std::fill(work.votesX.begin() + work.shiftLow, work.votesX.begin() + work.shiftHigh + 1, 0);
        std::fill(work.votesY.begin() + work.shiftLow, work.votesY.begin() + work.shiftHigh + 1, 0);
    }
    std::int32_t low = kShiftBins;
    std::int32_t high = -1;
    context.consistent.Clear();
    // Matches come grouped by probe segment, so the best of each group is summed as it ends.
    std::int64_t sum = 0;
    std::int32_t group = -1;
    std::int32_t groupBest = 0;
    for (std::int32_t index = 0; index < context.matches.Size(); ++index) {
        const SegmentMatch& match = context.matches[index];
        const MatchSegment& u = prepared.segments[match.probe];
        const MatchSegment& v = work.segments[match.candidate];
        if (CircleDistance(v.direction, u.direction) >= at)
            continue;
        if (!context.consistent.Append(static_cast<std::uint32_t>(index))) {
            work.shiftLow = low;
            work.shiftHigh = high;
            return -1;
        }
        if (match.probe != group) {
            sum += groupBest;
            group = match.probe;
            groupBest = 0;
        }
        groupBest = std::max(groupBest, match.weight);
        const std::int32_t dx1 = probe.x[u.first] - candidate.x[v.first];
        const std::int32_t dx2 = probe.x[u.second] - candidate.x[v.second];
        const std::int32_t dy1 = probe.y[u.first] - candidate.y[v.first];
        const std::int32_t dy2 = probe.y[u.second] - candidate.y[v.second];
        if (std::abs(dx1 - dx2) < lt && std::abs(dy1 - dy2) < lt && std::abs(dx1) < kShiftOffset &&
            std::abs(dx2) < kShiftOffset && std::abs(dy1) < kShiftOffset && std::abs(dy2) < kShiftOffset) {
            const std::int32_t binX = (dx1 + dx2) / 2 + kShiftOffset;
            const std::int32_t binY = (dy1 + dy2) / 2 + kShiftOffset;
            work.votesX[At(binX)] += match.weight;
            work.votesY[At(binY)] += match.weight;
            low = std::min({low, binX, binY});
            high = std::max({high, binX, binY});
        }
    }
    work.shiftLow = low;
    work.shiftHigh = high;
    return sum + groupBest;
}

std::int32_t EstimateShift(const std::array<std::int64_t, kShiftBins>& votes, std::int32_t low, std::int32_t high)
{
    // Bin t (5..994) sums bins t - 5..t + 4; the outer five bins on each side stay 0. Only the
    // bins t - 5..t + 4 that reach [low, high] can be above 0, and no other bin can be the first
    // peak or count in the centroid (a bin of 0 never exceeds the limit).
    constexpr std::int32_t kFirst = kSmoothBelow;
    constexpr std::int32_t kLast = kShiftBins - 1 - (kSmoothBelow + 1);
    const std::int32_t first = std::max(low - kSmoothAbove, kFirst);
    const std::int32_t last = std::min(high + kSmoothBelow, kLast);
    if (first > last)
        return 0;
    std::array<std::int64_t, kShiftBins> smoothed; // read only where written
    std::int64_t running = 0;
    for (std::int32_t i = first - kSmoothBelow; i < first + kSmoothAbove; ++i)
        running += votes[At(i)];
    std::int32_t peak = first;
    for (std::int32_t t = first; t <= last; ++t) {
        running += votes[At(t + kSmoothAbove)];
        smoothed[At(t)] = running;
        if (running > smoothed[At(peak)])
            peak = t;
        running -= votes[At(t - kSmoothBelow)];
    }
    if (smoothed[At(peak)] == 0)
        return 0;
    const std::int64_t limit = smoothed[At(peak)] * 2 / 3;
    std::int64_t weights = 0;
    std::int64_t moments = 0;
    for (std::int32_t b = std::max(peak - kShiftWindow, first); b < std::min(peak + kShiftWindow, last + 1); ++b)
        if (smoothed[At(b)] > limit) {
            weights += smoothed[At(b)];
            moments += smoothed[At(b)] * b;
        }
    return weights == 0 ? 0 : static_cast<std::int32_t>(moments / weights) - kShiftOffset;
}
