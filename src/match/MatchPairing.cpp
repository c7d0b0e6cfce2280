#include "match/MatchPairing.h"

#include "extract/IntegerGeometry.h"
#include "match/MatchGeometry.h"
#include "match/MatchSegments.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

void PrepareWeightTable(WeightTable& table, const MatchSettings& settings)
{
    const std::int32_t lt = settings.lengthTolerance;
    const std::int32_t at = settings.angleTolerance;
    if (table.lengthTolerance == lt && table.angleTolerance == at && table.baseWeight == settings.baseWeight)
        return;
    table.lengthTolerance = lt;
    table.angleTolerance = at;
    table.baseWeight = settings.baseWeight;
    for (std::int32_t b = 0; b < kByteCircle; ++b) {
        std::uint16_t rows = 0;
        for (std::int32_t v = 0; v < kByteCircle; ++v)
            if (CircleDistance(b, v) < at)
                rows |= static_cast<std::uint16_t>(1u << (v / CandidateWork::kRelBRowWidth));
        table.relBRowsNear[At(b)] = rows;
    }
    table.usable = std::int64_t{lt} * at * at <= WeightTable::kMaxEntries;
    if (!table.usable)
        return;
    for (std::int32_t m = 0; m < lt; ++m)
        for (std::int32_t l = 0; l < at; ++l)
            for (std::int32_t n = 0; n < at; ++n)
                table.weights[At((m * at + l) * at + n)] =
                    static_cast<std::int16_t>(std::max(settings.baseWeight - OddDistance3(m, l, n), 0));
}

// One probe segment against the candidate segments of its window.
class CSegmentPairer {
public:
    CSegmentPairer(MatchContext& context, const MinutiaSet& probe, const MinutiaSet& candidate, const MatchSettings& settings)
        : m_context(context), m_prepared(context.probe), m_work(context.candidate), m_probe(probe),
          m_candidate(candidate), m_settings(settings), m_table(context.weightTable)
    {
    }

    // Best weight of probe segment `pu` over the candidate segments [first, end), all within
    // the tolerance and not across 0; -1 when the match list cannot grow.
    std::int32_t PairWindow(std::int32_t pu, std::int32_t first, std::int32_t end)
    {
        const MatchSegment& u = m_prepared.segments[At(pu)];
        const std::uint32_t relBRows = m_table.relBRowsNear[u.relB];
        const std::int32_t lt = m_settings.lengthTolerance;
        const std::int32_t at = m_settings.angleTolerance;
        if (lt == 0)
            return 0;
        const std::int32_t shortest = m_settings.minSegmentLength;
        const std::int32_t lowRow = LengthRow(u.length - lt + 1, shortest);
        const std::int32_t highRow = LengthRow(u.length + lt - 1, shortest);
        const std::int32_t lastWord = (end - 1) / 64;
        std::int32_t best = 0;
        for (std::int32_t word = first / 64; word <= lastWord; ++word) {
            std::uint64_t nearRelB = 0;
            for (std::uint32_t r = relBRows; r != 0; r &= r - 1)
                nearRelB |= m_work.relBRows[At(std::countr_zero(r))][At(word)];
            std::uint64_t nearLength = 0;
            for (std::int32_t r = lowRow; r <= highRow; ++r)
                nearLength |= m_work.lengthRows[At(r)][At(word)];
            std::uint64_t near = nearRelB & nearLength;
            if (word == first / 64)
                near &= ~std::uint64_t{0} << (first % 64);
            if (word == lastWord)
                near &= ~std::uint64_t{0} >> (63 - (end - 1) % 64);
            // Few of them come close in length and relB: keep those without a branch, then
            // weigh only them.
            std::array<std::int32_t, 64> close;
            std::int32_t count = 0;
            for (; near != 0; near &= near - 1) {
                const std::int32_t pv = word * 64 + std::countr_zero(near);
                close[At(count)] = pv;
                count += static_cast<std::int32_t>((std::abs(u.length - m_work.lengths[At(pv)]) < lt) &
                                                   (CircleDistance(u.relB, m_work.relBs[At(pv)]) < at));
            }
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int32_t pv = close[At(i)];
                const MatchSegment& v = m_work.segments[At(pv)];
                const std::int32_t weight = Weigh(u, v, std::abs(u.length - v.length), std::abs(u.relA - v.relA),
                                                  CircleDistance(u.relB, v.relB));
                if (weight > 0 && !Record(weight, pu, pv))
                    return -1;
                best = std::max(best, weight);
            }
        }
        return best;
    }

    // The scan step by step, with its start s carried from one probe segment to the
    // next; used where the window touches 0 or the start lies inside the window.
    std::int32_t PairByScan(std::int32_t pu, std::int32_t& s)
    {
        const MatchSegment& u = m_prepared.segments[At(pu)];
        const std::int32_t lt = m_settings.lengthTolerance;
        const std::int32_t at = m_settings.angleTolerance;
        const std::int32_t count = m_work.segmentCount;
        std::int32_t best = 0;
        bool inWindow = false;
        const std::int32_t s0 = s;
        for (std::int32_t pv = s; pv < count; ++pv) {
            const MatchSegment& v = m_work.segments[At(pv)];
            const std::int32_t l = CircleDistance(u.relA, v.relA);
            std::int32_t weight = 0;
            if (l >= at) {
                if (inWindow)
                    break;
                s = pv;
            } else {
                inWindow = true;
                const std::int32_t m = std::abs(u.length - v.length);
                const std::int32_t n = CircleDistance(u.relB, v.relB);
                if (m < lt && n < at) {
                    weight = Weigh(u, v, m, l, n);
                    if (weight > 0 && !Record(weight, pu, pv))
                        return -1;
                }
            }
            if (pv == count - 1 && !inWindow)
                s = s0;
            if (std::abs(u.relA - v.relA) > kByteCircle - at) {
                inWindow = true;
                s = 0;
            }
            best = std::max(best, weight);
        }
        return best;
    }

    // The probe segments marked in pairing.indexed against their whole windows at once, through
    // the probe's cell index: each candidate segment meets only the probe segments of its cell.
    // Their best weights go to pairing.best, those above 0 listed in pairing.bestOf; false when
    // the match list cannot grow.
    bool PairIndexed(PairingWork& pairing)
    {
        const std::int32_t lt = m_settings.lengthTolerance;
        const std::int32_t at = m_settings.angleTolerance;
        const std::int32_t shortest = m_settings.minSegmentLength;
        constexpr std::int32_t kWidth = PreparedProbe::kCellWidth;
        if (lt == 0)
            return true; // no length difference is below 0
        // |d| < t is d + t - 1 in 0..2t - 2, one unsigned comparison; on the circle of relB
        // (t <= 128) the same taken modulo 256.
        const auto angleSpan = static_cast<std::uint32_t>(2 * at - 1);
        const auto lengthSpan = static_cast<std::uint32_t>(2 * lt - 1);
        const std::int32_t count = m_work.segmentCount;
        const std::int32_t rows = m_prepared.indexedRows;
        std::int32_t pv = 0;
        while (pv < count) {
            // The run: candidate segments in order while their cells' entries fit.
            const std::int32_t runStart = pv;
            std::int32_t tests = 0;
            for (; pv < count; ++pv) {
                const MatchSegment& v = m_work.segments[At(pv)];
                const std::int32_t cell =
                    (v.relA / kWidth * rows + LengthRow(v.length, shortest)) * PreparedProbe::kCellsPerSide + v.relB / kWidth;
                const auto first = static_cast<std::int32_t>(m_prepared.cellStart[At(cell)]);
                const auto size = static_cast<std::int32_t>(m_prepared.cellStart[At(cell + 1)]) - first;
                if (tests + size > PairingWork::kRunTests)
                    break;
                const auto o = At(pv - runStart);
                pairing.entryOffset[o] = first - tests;
                pairing.relALow[o] = static_cast<std::uint32_t>(at - 1 - v.relA);
                pairing.relBLow[o] = static_cast<std::uint32_t>(at - 1 - v.relB);
                pairing.lengthLow[o] = static_cast<std::uint32_t>(lt - 1 - v.length);
                ++pairing.startsAt[At(tests)];
                tests += size;
            }
            // Each test's member: the number of members begun at or before it, less one.
            std::int32_t member = -1;
            for (std::int32_t t = 0; t < tests; ++t) {
                member += pairing.startsAt[At(t)];
                pairing.startsAt[At(t)] = 0;
                pairing.owner[At(t)] = static_cast<std::uint16_t>(member);
            }
            pairing.startsAt[At(tests)] = 0;
            // About half the tests are close: keep those without a branch, then weigh them.
            std::int32_t closeCount = 0;
            for (std::int32_t t = 0; t < tests; ++t) {
                const auto o = At(pairing.owner[At(t)]);
                const PreparedProbe::CellEntry& entry = m_prepared.cellSegments[At(t + pairing.entryOffset[o])];
                const bool relAClose = entry.relA + pairing.relALow[o] < angleSpan;
                const bool relBClose = ((entry.relB + pairing.relBLow[o]) & (kByteCircle - 1)) < angleSpan;
                const bool lengthClose = static_cast<std::uint32_t>(entry.length) + pairing.lengthLow[o] < lengthSpan;
                pairing.closeEntry[At(closeCount)] = static_cast<std::uint32_t>(t + pairing.entryOffset[o]);
                pairing.closeMember[At(closeCount)] = static_cast<std::uint16_t>(o);
                closeCount += static_cast<std::int32_t>(relAClose & relBClose & lengthClose);
            }
            // Weighed without a branch on the weight: a pair weighing 0 votes 0 and is staged but
            // not kept, and the staged matches join the list in order afterwards.
            std::int32_t staged = 0;
            for (std::int32_t c = 0; c < closeCount; ++c) {
                const PreparedProbe::CellEntry& entry = m_prepared.cellSegments[pairing.closeEntry[At(c)]];
                const std::int32_t pu = entry.segment;
                if (!pairing.indexed[At(pu)])
                    continue;
                const std::int32_t segment = runStart + pairing.closeMember[At(c)];
                const MatchSegment& u = m_prepared.segments[At(pu)];
                const MatchSegment& v = m_work.segments[At(segment)];
                const std::int32_t weight =
                    Weigh(u, v, std::abs(entry.length - v.length), std::abs(entry.relA - v.relA), CircleDistance(entry.relB, v.relB));
                Vote(u, v, weight);
                pairing.staged[At(staged)] = {weight, static_cast<std::uint16_t>(segment), static_cast<std::uint16_t>(pu)};
                staged += static_cast<std::int32_t>(weight > 0);
                const std::int32_t best = pairing.best[At(pu)];
                pairing.bestOf[At(pairing.bestCount)] = static_cast<std::uint16_t>(pu);
                pairing.bestCount += static_cast<std::int32_t>((best == 0) & (weight > 0));
                pairing.best[At(pu)] = std::max(best, weight);
            }
            for (std::int32_t i = 0; i < staged; ++i)
                if (!m_context.matches.Append(pairing.staged[At(i)]))
                    return false;
        }
        return true;
    }

private:
    std::int32_t Weigh(const MatchSegment& u, const MatchSegment& v, std::int32_t m, std::int32_t l, std::int32_t n) const
    {
        const std::int32_t at = m_settings.angleTolerance;
        std::int32_t weight = m_table.usable ? m_table.weights[At((m * at + l) * at + n)]
                                             : std::max(m_settings.baseWeight - OddDistance3(m, l, n), 0);
        if (weight > 0 && m_work.coreWeighting) {
            const auto factor = [&](std::int32_t p, std::int32_t c) {
                const std::int32_t e = std::max(
                    std::abs(m_prepared.coreDistances[At(p)] - m_work.coreDistances[At(c)]) - m_settings.coreSlack, 0);
                return std::max(m_settings.coreWeightRange - e, 0);
            };
            weight = ScaleWeight(weight, factor(u.first, v.first), factor(u.second, v.second), m_settings.coreWeightDivisor);
        }
        if (weight > 0 && m_settings.useDeviation) {
            const auto factor = [&](std::int32_t p, std::int32_t c) {
                return std::max(m_settings.deviationWeightRange - std::abs(m_probe.deviation[At(p)] - m_candidate.deviation[At(c)]),
                                0);
            };
            weight = ScaleWeight(weight, factor(u.first, v.first), factor(u.second, v.second), m_settings.deviationWeightDivisor);
        }
        return weight;
    }

    bool Record(std::int32_t weight, std::int32_t pu, std::int32_t pv)
    {
        const MatchSegment& u = m_prepared.segments[At(pu)];
        const MatchSegment& v = m_work.segments[At(pv)];
        if (!m_context.matches.Append({weight, static_cast<std::uint16_t>(pv), static_cast<std::uint16_t>(pu)}))
            return false;
        Vote(u, v, weight);
        return true;
    }

    // The pair's votes for the rotation: the turns of its first and of its second minutiae.
    void Vote(const MatchSegment& u, const MatchSegment& v, std::int32_t weight)
    {
        m_work.rotationVotes[At(CircleDifference(m_prepared.byteAngles[u.first], m_work.byteAngles[v.first]))] += weight;
        m_work.rotationVotes[At(CircleDifference(m_prepared.byteAngles[u.second], m_work.byteAngles[v.second]))] += weight;
    }

    MatchContext& m_context;
    const PreparedProbe& m_prepared;
    CandidateWork& m_work;
    const MinutiaSet& m_probe;
    const MinutiaSet& m_candidate;
    const MatchSettings& m_settings;
    const WeightTable& m_table;
};

// Puts the matches in the order of their probe segments, keeping the order of each one's.
bool OrderByProbe(MatchContext& context)
{
    const std::int32_t probeSegments = context.probe.segmentCount;
    std::array<std::int32_t, kProbeSegmentRoom + 1>& next = context.pairing.next;
    std::fill_n(next.begin(), probeSegments + 1, 0);
    const std::int32_t count = context.matches.Size();
    for (std::int32_t i = 0; i < count; ++i)
        ++next[At(context.matches[i].probe + 1)];
    for (std::int32_t u = 0; u < probeSegments; ++u)
        next[At(u + 1)] += next[At(u)];
    if (!context.ordered.Resize(count))
        return false;
    for (std::int32_t i = 0; i < count; ++i)
        context.ordered[next[context.matches[i].probe]++] = context.matches[i];
    context.matches.Swap(context.ordered);
    return true;
}

// Where the scan of one probe segment would start and whether its window is plain: the run of
// candidate segments with relA from relA - t + 1 up to relA + t - 1 (or to the end of the list
// when that passes 255), entered from a start before it. A plain window is paired as a whole
// (through the cell index or PairWindow); any other is scanned step by step.
struct Window {
    bool plain = false;
    std::int32_t first = 0;
    std::int32_t end = 0;
};
Window WindowOf(const CandidateWork& work, std::int32_t relA, std::int32_t at, std::int32_t s)
{
    const std::int32_t low = relA - at + 1;
    const std::int32_t high = relA + at - 1;
    const std::int32_t count = work.segmentCount;
    const auto start = [&](std::int32_t r) { return work.relAStart[At(r)]; };
    Window window;
    if (low >= 0 && s <= start(low) && (high < kByteCircle || s >= start(high - kByteCircle + 1))) {
        // The window is the run of segments with relA from `low` up (to `high`, or to the end
        // of the list when it reaches past 255: the scan stops at the end before it could come
        // round to the segments near 0, all of which lie before the start). Scanning it from a
        // start before it moves the start to the segment just before the run; an empty run
        // leaves the start where it was.
        window.first = start(low);
        window.end = high < kByteCircle ? start(high + 1) : count;
        window.plain = window.first < window.end;
    } else if (low < 0 && high < kByteCircle && s == 0 && start(high + 1) > 0 && start(high + 1) < start(low + kByteCircle)) {
        // Near 0, scanning from the first segment: the run of relA 0..high, ended by a segment
        // outside the window before the list comes round to relA near 255.
        window.plain = true;
        window.first = 0;
        window.end = start(high + 1);
    }
    return window;
}

// Pairing without the cell index: each probe segment through its window.
std::int64_t PairOneByOne(MatchContext& context, CSegmentPairer& pairer, std::int32_t at)
{
    std::int64_t sum = 0;
    std::int32_t s = 0;
    for (std::int32_t pu = 0; pu < context.probe.segmentCount; ++pu) {
        const Window window = WindowOf(context.candidate, context.probe.segments[At(pu)].relA, at, s);
        std::int32_t best = 0;
        if (window.plain) {
            if (s < window.first)
                s = window.first - 1;
            best = pairer.PairWindow(pu, window.first, window.end);
        } else {
            best = pairer.PairByScan(pu, s);
        }
        if (best < 0)
            return -1;
        sum += best;
    }
    return sum;
}

// Pairing through the cell index. Only the probe segments whose windows reach round 0 (relA
// below t - 1 or above 256 - t) or that follow a scan which moved the start past them need
// looking at one by one; in between every window is plain (the starts of the runs only grow),
// and the scan start ends just before the last run that is not empty.
std::int64_t PairThroughCells(MatchContext& context, CSegmentPairer& pairer, std::int32_t at)
{
    const PreparedProbe& prepared = context.probe;
    const CandidateWork& work = context.candidate;
    PairingWork& pairing = context.pairing;
    for (std::int32_t i = 0; i < pairing.unindexedCount; ++i)
        pairing.indexed[At(pairing.unindexed[At(i)])] = true;
    pairing.unindexedCount = 0;

    std::int64_t sum = 0;
    std::int32_t s = 0;
    const auto lookAt = [&](std::int32_t pu) {
        const Window window = WindowOf(work, prepared.segments[At(pu)].relA, at, s);
        if (window.plain) {
            if (s < window.first)
                s = window.first - 1;
            return true;
        }
        pairing.indexed[At(pu)] = false;
        pairing.unindexed[At(pairing.unindexedCount++)] = static_cast<std::uint16_t>(pu);
        const std::int32_t best = pairer.PairByScan(pu, s);
        sum += best;
        return best >= 0;
    };
    const auto relAOf = [&](std::int32_t pu) { return static_cast<std::int32_t>(prepared.segments[At(pu)].relA); };
    const std::int32_t count = prepared.segmentCount;
    const auto firstWithRelAAbove = [&](std::int32_t relA) {
        std::int32_t lowest = 0;
        std::int32_t highest = count;
        while (lowest < highest) {
            const std::int32_t middle = (lowest + highest) / 2;
            if (relAOf(middle) > relA)
                highest = middle;
            else
                lowest = middle + 1;
        }
        return lowest;
    };
    const std::int32_t middleBegin = firstWithRelAAbove(at - 2);
    const std::int32_t middleEnd = std::max(middleBegin, firstWithRelAAbove(kByteCircle - at));
    std::int32_t pu = 0;
    for (; pu < middleBegin; ++pu)
        if (!lookAt(pu))
            return -1;
    for (; pu < middleEnd && s > work.relAStart[At(relAOf(pu) - at + 1)]; ++pu)
        if (!lookAt(pu))
            return -1;
    for (std::int32_t q = middleEnd - 1; q >= pu; --q) {
        const Window window = WindowOf(work, relAOf(q), at, s);
        if (window.plain) {
            if (s < window.first)
                s = window.first - 1;
            break;
        }
    }
    for (pu = middleEnd; pu < count; ++pu)
        if (!lookAt(pu))
            return -1;

    const bool paired = pairer.PairIndexed(pairing);
    for (std::int32_t i = 0; i < pairing.bestCount; ++i) {
        const auto touched = At(pairing.bestOf[At(i)]);
        sum += pairing.best[touched];
        pairing.best[touched] = 0;
    }
    pairing.bestCount = 0;
    if (!paired || !OrderByProbe(context))
        return -1;
    return sum;
}

} // namespace

std::int64_t PairSegments(MatchContext& context, const MinutiaSet& probe, const MinutiaSet& candidate,
                          const MatchSettings& settings)
{
    PrepareWeightTable(context.weightTable, settings);
    context.matches.Clear();
    context.candidate.rotationVotes.fill(0);
    CSegmentPairer pairer(context, probe, candidate, settings);
    // The probe's cell index takes the plain windows; the other probe segments are paired one
    // by one first.
    if (PairsThroughCells(context.probe, settings))
        return PairThroughCells(context, pairer, settings.angleTolerance);
    return PairOneByOne(context, pairer, settings.angleTolerance);
}
