#include "match/MatchSegments.h"

#include "extract/IntegerGeometry.h"
#include "match/MatchGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

// Written field by field into its place: a segment put together elsewhere and copied whole
// would be read back before its parts are stored.
inline void MakeSegment(const MinutiaSet& set, const std::uint8_t* byteAngles, std::int32_t k, std::int32_t l, std::int32_t length,
                 MatchSegment& s)
{
    const std::int32_t direction = ByteDirection(set.x[At(k)], set.y[At(k)], set.x[At(l)], set.y[At(l)]);
    s.length = static_cast<std::int16_t>(length);
    s.direction = static_cast<std::uint8_t>(direction);
    s.relA = static_cast<std::uint8_t>(CircleDifference(direction, byteAngles[k]));
    s.relB = static_cast<std::uint8_t>(CircleDifference(direction, byteAngles[l]));
    s.first = static_cast<std::uint16_t>(k);
    s.second = static_cast<std::uint16_t>(l);
}

// Stable sort by relA through counting: segments of equal relA keep their order. start gets the
// first sorted index of each relA value (and the count at index 256).
void SortByRelA(const MatchSegment* segments, std::int32_t count, MatchSegment* sorted, std::int32_t* start)
{
    // Counts go one place up so that the running sum gives first positions. For relA values 3, 1,
    // 3 the sums are next[1] = 0, next[3] = 1 and next[4] = 3: value 1 starts at 0, value 3 at 1,
    // and the total is 3.
    std::array<std::int32_t, kByteCircle + 1> next{};
    for (std::int32_t i = 0; i < count; ++i)
        ++next[segments[i].relA + 1u];
    for (std::int32_t r = 0; r < kByteCircle; ++r)
        next[At(r + 1)] += next[At(r)];
    // Copied before the placing loop, which advances next.
    for (std::int32_t r = 0; r <= kByteCircle; ++r)
        start[r] = next[At(r)];
    for (std::int32_t i = 0; i < count; ++i)
        sorted[next[segments[i].relA]++] = segments[i];
}

// Distances are indexed like the minutiae, so pairing can look them up by a segment's endpoints.
std::int32_t CoreDistancesOf(const MinutiaSet& set, const SingularSet& singular, std::int32_t core, std::int32_t* distances)
{
    for (std::int32_t i = 0; i < set.count; ++i)
        distances[i] = PointDistance(set.x[At(i)], set.y[At(i)], singular.x[At(core)], singular.y[At(core)]);
    return set.count;
}

// The squared distances whose odd length lies strictly between `shortest` and `longestPlusOne`:
// an odd length r | 1 of r = floor(sqrt(s)) grows with s, so they form one range.
struct SquareRange {
    // The defaults form an empty range that no square falls into.
    std::int64_t low = 1;
    std::int64_t high = 0;
};
// For 10 and 16 the roots run from 10 to 15, giving squares 100 to 255 and odd lengths 11 to 15.
// An upper bound of 0, from a probe without segments, gives rHigh = -1 and leaves the range empty.
SquareRange LengthsBetween(std::int32_t shortest, std::int32_t longestPlusOne)
{
    // Smallest r with (r | 1) > shortest, largest r with (r | 1) < longestPlusOne.
    const std::int64_t rLow = shortest < 0 ? 0 : (shortest % 2 == 0 ? shortest : shortest + 1);
    const std::int64_t t = std::int64_t{longestPlusOne} - 1;
    const std::int64_t rHigh = t % 2 != 0 ? t : t - 1;
    SquareRange range;
    if (rHigh >= rLow) {
        range.low = rLow * rLow;
        range.high = (rHigh + 1) * (rHigh + 1) - 1;
    }
    return range;
}

// The cells of one side (relA or relB) that a segment's tolerance box reaches, as a mask of
// 64 cells: relA without going round, relB on the circle.
std::uint64_t RelACells(std::int32_t relA, std::int32_t tolerance)
{
    const std::int32_t low = std::max(relA - tolerance + 1, 0) / PreparedProbe::kCellWidth;
    const std::int32_t high = std::min(relA + tolerance - 1, kByteCircle - 1) / PreparedProbe::kCellWidth;
    std::uint64_t cells = 0;
    for (std::int32_t c = low; c <= high; ++c)
        cells |= std::uint64_t{1} << c;
    return cells;
}
std::uint64_t RelBCells(std::int32_t relB, std::int32_t tolerance)
{
    std::uint64_t cells = 0;
    for (std::int32_t c = 0; c < PreparedProbe::kCellsPerSide; ++c) {
        const std::int32_t first = c * PreparedProbe::kCellWidth;
        const std::int32_t last = first + PreparedProbe::kCellWidth - 1;
        const bool inside = relB >= first && relB <= last;
        if (inside || std::min(CircleDistance(relB, first), CircleDistance(relB, last)) < tolerance)
            cells |= std::uint64_t{1} << c;
    }
    return cells;
}

void IndexByCells(PreparedProbe& prepared, const MatchSettings& settings)
{
    const std::int32_t tolerance = settings.angleTolerance;
    const std::int32_t lengthTolerance = settings.lengthTolerance;
    const std::int32_t shortest = settings.minSegmentLength;
    prepared.indexedTolerance = 0;
    if (tolerance < 1 || tolerance > PreparedProbe::kMaxIndexedTolerance || lengthTolerance < 1 ||
        lengthTolerance > PreparedProbe::kMaxIndexedLengthTolerance)
        return;
    constexpr std::int32_t kSide = PreparedProbe::kCellsPerSide;
    // Rows past the one of the longest probe segment's box hold nothing: no candidate segment is
    // longer than the longest probe segment.
    const std::int32_t rows = prepared.segmentCount > 0 ? LengthRow(prepared.longestPlusOne - 1 + lengthTolerance - 1, shortest) + 1 : 1;
    const std::int32_t cells = kSide * rows * kSide;
    std::array<std::uint32_t, PreparedProbe::kCells + 1>& start = prepared.cellStart;
    std::fill_n(start.begin(), cells + 1, 0u);
    std::array<std::uint64_t, kByteCircle>& relBCellsOf = prepared.relBCells;
    if (prepared.relBCellsTolerance != tolerance) {
        for (std::int32_t relB = 0; relB < kByteCircle; ++relB)
            relBCellsOf[At(relB)] = RelBCells(relB, tolerance);
        prepared.relBCellsTolerance = tolerance;
    }
    const auto forEachCell = [&](const MatchSegment& segment, auto&& visit) {
        const std::uint64_t relBCells = relBCellsOf[segment.relB];
        const std::int32_t lowRow = LengthRow(segment.length - lengthTolerance + 1, shortest);
        const std::int32_t highRow = LengthRow(segment.length + lengthTolerance - 1, shortest);
        for (std::uint64_t a = RelACells(segment.relA, tolerance); a != 0; a &= a - 1)
            for (std::int32_t row = lowRow; row <= highRow; ++row)
                for (std::uint64_t b = relBCells; b != 0; b &= b - 1)
                    visit((std::countr_zero(a) * rows + row) * kSide + std::countr_zero(b));
    };
    for (std::int32_t u = 0; u < prepared.segmentCount; ++u)
        forEachCell(prepared.segments[At(u)], [&](std::int32_t cell) { ++start[At(cell)]; });
    // Each cell's start becomes its end, and placing an entry moves it down by one, so that it
    // ends as the start again.
    for (std::int32_t cell = 1; cell < cells; ++cell)
        start[At(cell)] += start[At(cell - 1)];
    start[At(cells)] = start[At(cells - 1)];
    for (std::int32_t u = 0; u < prepared.segmentCount; ++u) {
        const MatchSegment& segment = prepared.segments[At(u)];
        const PreparedProbe::CellEntry entry{static_cast<std::uint16_t>(u), segment.length, segment.relA, segment.relB};
        forEachCell(segment, [&](std::int32_t cell) { prepared.cellSegments[--start[At(cell)]] = entry; });
    }
    prepared.indexedTolerance = tolerance;
    prepared.indexedLengthTolerance = lengthTolerance;
    prepared.indexedShortest = shortest;
    prepared.indexedRows = rows;
}

// The relB and length rows of the sorted segments, for pairing without the probe's cell index.
void FillRows(CandidateWork& work, const MatchSettings& settings)
{
    const std::int32_t count = work.segmentCount;
    const std::int32_t words = count / 64 + 1;
    for (auto& row : work.relBRows)
        std::fill_n(row.begin(), words, std::uint64_t{0});
    for (auto& row : work.lengthRows)
        std::fill_n(row.begin(), words, std::uint64_t{0});
    for (std::int32_t v = 0; v < count; ++v) {
        const MatchSegment& segment = work.segments[At(v)];
        const std::uint64_t bit = std::uint64_t{1} << (v % 64);
        work.relBRows[segment.relB / CandidateWork::kRelBRowWidth][At(v / 64)] |= bit;
        work.lengthRows[At(LengthRow(segment.length, settings.minSegmentLength))][At(v / 64)] |= bit;
        work.lengths[At(v)] = segment.length;
        work.relBs[At(v)] = segment.relB;
    }
}

} // namespace

void PrepareProbe(PreparedProbe& prepared, const MinutiaSet& probe, const SingularSet* probeSingular,
                  std::int32_t rotation, const MatchSettings& settings)
{
    const std::int32_t n = probe.count;
    std::int64_t allowedBins = std::int64_t{rotation} * 70834 / 100000;
    prepared.coreSwitch = false;
    if (allowedBins > kByteCircle) {
        allowedBins = kByteCircle;
    } else {
        const std::int32_t core = SingleCoreIndex(probeSingular);
        if (allowedBins < kCoreRotationLimit && core >= 0) {
            prepared.coreSwitch = true;
            prepared.coreAngle = probeSingular->angle[At(core)];
            CoreDistancesOf(probe, *probeSingular, core, prepared.coreDistances.data());
        }
    }
    for (std::int32_t r = 0; r < kRotationBins; ++r)
        prepared.allowed[At(r)] = r < allowedBins || r > kByteCircle - allowedBins;
    for (std::int32_t i = 0; i < n; ++i)
        prepared.byteAngles[At(i)] = static_cast<std::uint8_t>(ByteAngle(probe.angle[At(i)]));

    // The shortest segments, by length and then by (k, l): count the pairs of each length, find
    // the length at which the limit is reached, then place the kept pairs by length.
    const std::int32_t shortest = settings.minSegmentLength;
    const std::int32_t longest = settings.maxSegmentLength; // exclusive
    const std::int32_t limit = settings.probeSegmentLimit;
    std::array<std::int32_t, kDistanceOutOfRange + 1> perLength{};
    const auto lengthOf = [&](std::int32_t k, std::int32_t l) {
        return PointDistance(probe.x[At(k)], probe.y[At(k)], probe.x[At(l)], probe.y[At(l)]);
    };
    for (std::int32_t k = 0; k < n; ++k)
        for (std::int32_t l = k + 1; l < n; ++l) {
            const std::int32_t length = lengthOf(k, l);
            if (length >= shortest && length < longest)
                perLength[At(length)] += 2;
        }
    std::int32_t cut = longest; // lengths below are all kept
    std::int32_t takenAtCut = 0; // how many pairs of length `cut` are kept
    std::int32_t kept = 0;
    for (std::int32_t length = shortest; length < longest; ++length) {
        if (kept + perLength[At(length)] >= limit) {
            cut = length;
            takenAtCut = limit - kept;
            break;
        }
        kept += perLength[At(length)];
    }
    std::array<std::int32_t, kDistanceOutOfRange + 1>& place = perLength; // becomes the next slot of each length
    std::int32_t total = 0;
    for (std::int32_t length = shortest; length < std::min(cut + 1, longest); ++length) {
        const std::int32_t pairs = length == cut ? takenAtCut : place[At(length)];
        place[At(length)] = total;
        total += pairs;
    }
    std::array<MatchSegment, kProbeSegmentRoom> found{};
    std::int32_t atCut = 0;
    for (std::int32_t k = 0; k < n; ++k)
        for (std::int32_t l = 0; l < n; ++l) {
            if (l == k)
                continue;
            const std::int32_t length = lengthOf(k, l);
            if (length < shortest || length > cut || length >= longest)
                continue;
            if (length == cut && atCut++ >= takenAtCut)
                continue;
            MakeSegment(probe, prepared.byteAngles.data(), k, l, length, found[At(place[At(length)]++)]);
        }
    prepared.segmentCount = total;
    prepared.longestPlusOne = total > 0 ? found[At(total - 1)].length + 1 : 0;
    std::array<std::int32_t, kByteCircle + 1> start{};
    SortByRelA(found.data(), total, prepared.segments.data(), start.data());
    prepared.indexedTolerance = 0;
    prepared.comparisons = 0;
}

void IndexProbeWhenReused(PreparedProbe& prepared, const MatchSettings& settings)
{
    if (prepared.comparisons < std::numeric_limits<std::int32_t>::max())
        ++prepared.comparisons;
    if (prepared.comparisons >= 2 && !PairsThroughCells(prepared, settings))
        IndexByCells(prepared, settings);
}

void PrepareCandidate(CandidateWork& work, MinutiaSet& candidate, const SingularSet* candidateSingular,
                      const PreparedProbe& probe, const MatchSettings& settings)
{
    const std::int32_t n = candidate.count;
    for (std::int32_t i = 0; i < n; ++i) {
        candidate.angle[At(i)] = ByteAngle(candidate.angle[At(i)]);
        work.byteAngles[At(i)] = static_cast<std::uint8_t>(candidate.angle[At(i)]);
    }
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (n > 0) {
        const auto xs = std::minmax_element(candidate.x.begin(), candidate.x.begin() + n);
        const auto ys = std::minmax_element(candidate.y.begin(), candidate.y.begin() + n);
        minX = *xs.first;
        maxX = *xs.second;
        minY = *ys.first;
        maxY = *ys.second;
    }
    // Not the centre of the minutiae: the pivot has always been placed this way, and the
    // translation that follows the rotation makes up for it.
    work.pivotX = minX + (minX + maxX) / 2;
    work.pivotY = minY + (minY + maxY) / 2;

    const SquareRange range = LengthsBetween(settings.minSegmentLength, probe.longestPlusOne);
    const std::int32_t limit = settings.candidateSegmentLimit;
    std::int32_t count = 0;
    // Each row of partners is read only as far as it was written.
    std::array<std::int32_t, kMaxMinutiae> partners;
    std::array<double, kMaxMinutiae> squares;
    std::array<std::int32_t, kMaxMinutiae> lengths;
    for (std::int32_t j = 0; j < n && count < limit; ++j) {
        // The partners k > j at a usable distance, gathered without branches, in order.
        const std::int64_t xj = candidate.x[At(j)];
        const std::int64_t yj = candidate.y[At(j)];
        std::int32_t found = 0;
        for (std::int32_t k = j + 1; k < n; ++k) {
            const std::int64_t dx = candidate.x[At(k)] - xj;
            const std::int64_t dy = candidate.y[At(k)] - yj;
            const std::int64_t square = dx * dx + dy * dy;
            partners[At(found)] = k;
            squares[At(found)] = static_cast<double>(square);
            found += static_cast<std::int32_t>(square >= range.low && square <= range.high);
        }
        const std::int32_t taken = std::min(found, limit - count);
        // The roots first, all independent of each other. Below 2^26 the rounded square root
        // floors exactly.
        for (std::int32_t f = 0; f < taken; ++f)
            lengths[At(f)] = static_cast<std::int32_t>(std::sqrt(squares[At(f)])) | 1;
        for (std::int32_t f = 0; f < taken; ++f)
            MakeSegment(candidate, work.byteAngles.data(), j, partners[At(f)], lengths[At(f)], work.generated[At(count++)]);
    }
    work.segmentCount = count;
    SortByRelA(work.generated.data(), count, work.segments.data(), work.relAStart.data());
    if (!PairsThroughCells(probe, settings))
        FillRows(work, settings);

    work.coreWeighting = false;
    if (probe.coreSwitch) {
        const std::int32_t core = SingleCoreIndex(candidateSingular);
        if (core >= 0 && CoreAngleDifference(probe.coreAngle, candidateSingular->angle[At(core)]) < kCoreAngleLimit) {
            work.coreWeighting = true;
            CoreDistancesOf(candidate, *candidateSingular, core, work.coreDistances.data());
        }
    }
}
