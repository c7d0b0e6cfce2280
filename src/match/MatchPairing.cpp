#include "match/MatchPairing.h"

#include "extract/IntegerGeometry.h"
#include "match/MatchGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
    table.usable = std::int64_t{lt} * at * at <= WeightTable::kMaxEntries;
    if (!table.usable)
        return;
    for (std::int32_t m = 0; m < lt; ++m)
        for (std::int32_t l = 0; l < at; ++l)
            for (std::int32_t n = 0; n < at; ++n)
                table.weights[At((m * at + l) * at + n)] = std::max(settings.baseWeight - OddDistance3(m, l, n), 0);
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
        constexpr std::int32_t kBlock = CandidateWork::kPairBlock;
        const MatchSegment& u = m_prepared.segments[At(pu)];
        // Few segments of a window come close in length and relB: mark a block of them at once
        // without branches, then weigh only the marked ones.
        const auto length = static_cast<std::int16_t>(u.length);
        const auto relB = static_cast<std::int16_t>(u.relB);
        const auto lt = static_cast<std::int16_t>(m_settings.lengthTolerance); // tolerances are at most 1000
        const auto at = static_cast<std::int16_t>(m_settings.angleTolerance);
        std::int32_t best = 0;
        for (std::int32_t block = first; block < end; block += kBlock) {
            const std::int16_t* lengths = m_work.lengths.data() + block;
            const std::int16_t* relBs = m_work.relBs.data() + block;
            std::array<std::int16_t, kBlock> marks;
            for (std::int32_t k = 0; k < kBlock; ++k) {
                const auto m = static_cast<std::int16_t>(length > lengths[k] ? length - lengths[k] : lengths[k] - length);
                const auto d = static_cast<std::int16_t>((relB - relBs[k]) & (kByteCircle - 1));
                const auto n = static_cast<std::int16_t>(d < kByteCircle - d ? d : kByteCircle - d);
                marks[At(k)] = static_cast<std::int16_t>((m < lt) & (n < at));
            }
            std::array<std::uint64_t, kBlock * sizeof(std::int16_t) / sizeof(std::uint64_t)> words;
            std::memcpy(words.data(), marks.data(), sizeof marks);
            if (std::ranges::all_of(words, [](std::uint64_t w) { return w == 0; }))
                continue;
            for (std::int32_t k = 0; k < kBlock && block + k < end; ++k) {
                if (marks[At(k)] == 0)
                    continue;
                const std::int32_t pv = block + k;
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
            weight = ScaleWeight(weight, factor(u.first, v.first), factor(u.second, v.second), m_settings.coreWeightScale);
        }
        if (weight > 0 && m_settings.useDeviation) {
            const auto factor = [&](std::int32_t p, std::int32_t c) {
                return std::max(m_settings.deviationWeightRange - std::abs(m_probe.deviation[At(p)] - m_candidate.deviation[At(c)]),
                                0);
            };
            weight = ScaleWeight(weight, factor(u.first, v.first), factor(u.second, v.second), m_settings.deviationWeightScale);
        }
        return weight;
    }

    bool Record(std::int32_t weight, std::int32_t pu, std::int32_t pv)
    {
        const MatchSegment& u = m_prepared.segments[At(pu)];
        const MatchSegment& v = m_work.segments[At(pv)];
        if (!m_context.matches.Append({weight, static_cast<std::uint16_t>(pv), static_cast<std::uint16_t>(pu)}))
            return false;
        m_work.rotationVotes[At(CircleDifference(m_prepared.byteAngles[u.first], m_work.byteAngles[v.first]))] += weight;
        m_work.rotationVotes[At(CircleDifference(m_prepared.byteAngles[u.second], m_work.byteAngles[v.second]))] += weight;
        return true;
    }

    MatchContext& m_context;
    const PreparedProbe& m_prepared;
    CandidateWork& m_work;
    const MinutiaSet& m_probe;
    const MinutiaSet& m_candidate;
    const MatchSettings& m_settings;
    const WeightTable& m_table;
};

} // namespace

std::int64_t PairSegments(MatchContext& context, const MinutiaSet& probe, const MinutiaSet& candidate,
                          const MatchSettings& settings)
{
    PrepareWeightTable(context.weightTable, settings);
    context.matches.Clear();
    CandidateWork& work = context.candidate;
    work.rotationVotes.fill(0);
    CSegmentPairer pairer(context, probe, candidate, settings);
    const std::int32_t at = settings.angleTolerance;
    std::int64_t sum = 0;
    std::int32_t s = 0;
    for (std::int32_t pu = 0; pu < context.probe.segmentCount; ++pu) {
        const std::int32_t relA = context.probe.segments[At(pu)].relA;
        const std::int32_t low = relA - at + 1;
        const std::int32_t high = relA + at - 1;
        const std::int32_t count = work.segmentCount;
        const auto start = [&](std::int32_t r) { return work.relAStart[At(r)]; };
        std::int32_t best;
        if (low >= 0 && s <= start(low) && (high < kByteCircle || s >= start(high - kByteCircle + 1))) {
            // The window is the run of segments with relA from `low` up (to `high`, or to the end
            // of the list when it reaches past 255: the scan stops at the end before it could come
            // round to the segments near 0, all of which lie before the start). Scanning it from a
            // start before it moves the start to the segment just before the run; an empty run
            // leaves the start where it was.
            const std::int32_t first = start(low);
            const std::int32_t end = high < kByteCircle ? start(high + 1) : count;
            best = 0;
            if (first < end) {
                if (s < first)
                    s = first - 1;
                best = pairer.PairWindow(pu, first, end);
            }
        } else if (low < 0 && high < kByteCircle && s == 0 && start(high + 1) > 0 &&
                   start(high + 1) < start(low + kByteCircle)) {
            // Near 0, scanning from the first segment: the run of relA 0..high, ended by a segment
            // outside the window before the list comes round to relA near 255.
            best = pairer.PairWindow(pu, 0, start(high + 1));
        } else {
            best = pairer.PairByScan(pu, s);
        }
        if (best < 0)
            return -1;
        sum += best;
    }
    return sum;
}
