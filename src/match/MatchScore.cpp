/*
 * Turns the consistent matches into the final sum in up to three passes over the same list. The
 * first adds every match that passes the position test to a union-find forest held in the
 * context's scoring arrays. The second, run for an extended request, writes out minutia pairs. The
 * third, run for group scoring, counts matches per group and has to wait until the groups are
 * final. Both helper classes borrow arrays from ScoringWork and rely on finding them reset, so
 * their destructors undo just the entries they set.
 */
#include "match/MatchScore.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

constexpr std::int32_t kSmallGroup = 3;
// Both the limit for an index stored as a byte and the row width of the pair bitmap.
constexpr std::int32_t kPairIndexLimit = 256;

// Groups as a union-find forest over segments: probe segment u is node u, candidate segment v
// is node kProbeSegmentRoom + v.
class CGroups {
public:
    explicit CGroups(ScoringWork& work) : m_work(work) {}
    // Only touched nodes had their parent set, so resetting those returns the whole forest to
    // unused without a full clear. The other arrays may stay stale, because Touch clears a node's
    // entries on first use.
    ~CGroups()
    {
        for (std::int32_t i = 0; i < m_touched; ++i)
            m_work.parent[At(m_work.touched[At(i)])] = kUnused;
    }
    CGroups(const CGroups&) = delete;
    CGroups& operator=(const CGroups&) = delete;

    // Joins the two segments of a match. For matches (u1, v5), (u1, v7) and (u2, v7), the first
    // two hang v5 and v7 under u1, and the third finds u1 as the root of v7 and hangs it under u2,
    // so all four segments form one group.
    void Add(std::int32_t probeSegment, std::int32_t candidateSegment, std::int32_t weight)
    {
        const std::int32_t a = Touch(probeSegment, weight);
        const std::int32_t b = Touch(kProbeSegmentRoom + candidateSegment, weight);
        const std::int32_t ra = Root(a);
        const std::int32_t rb = Root(b);
        if (ra != rb)
            m_work.parent[At(rb)] = ra;
    }

    // Counts each verified match in its group (after all were added).
    void Count(std::int32_t probeSegment, std::int32_t weight)
    {
        // Add joined both segments, so the probe side alone finds the group. A count made before
        // the last Add could stay behind on a node that is no longer a root.
        const std::int32_t root = Root(probeSegment);
        ++m_work.members[At(root)];
        m_work.groupBest[At(root)] = std::max(m_work.groupBest[At(root)], weight);
    }

    // Gathers keys and sums at the roots, then reads them there. Call it once per forest: the
    // totals accumulate, so a second call would count them twice.
    std::int64_t GroupScore()
    {
        for (std::int32_t i = 0; i < m_touched; ++i) {
            const std::int32_t node = m_work.touched[At(i)];
            const std::int32_t root = Root(node);
            if (node < kProbeSegmentRoom) {
                ++m_work.probeKeys[At(root)];
                m_work.probeSum[At(root)] += m_work.bestWeight[At(node)];
            } else {
                ++m_work.candidateKeys[At(root)];
                m_work.candidateSum[At(root)] += m_work.bestWeight[At(node)];
            }
        }
        std::int64_t score = 0;
        for (std::int32_t i = 0; i < m_touched; ++i) {
            const auto node = At(m_work.touched[At(i)]);
            if (m_work.parent[node] != static_cast<std::int32_t>(node))
                continue;
            // Four matches of one probe segment with weights 10, 8, 6 and 5 have one probe key
            // (sum 10) and four candidate keys (sum 29), so the group counts 10. With equal key
            // counts the probe side is taken.
            if (m_work.members[node] <= kSmallGroup)
                score += m_work.groupBest[node];
            else
                score += m_work.probeKeys[node] <= m_work.candidateKeys[node] ? m_work.probeSum[node] : m_work.candidateSum[node];
        }
        return score;
    }

    // Each probe segment's best verified weight, summed.
    std::int64_t SegmentScore() const
    {
        std::int64_t score = 0;
        for (std::int32_t i = 0; i < m_touched; ++i) {
            const std::int32_t node = m_work.touched[At(i)];
            if (node < kProbeSegmentRoom)
                score += m_work.bestWeight[At(node)];
        }
        return score;
    }

private:
    // Node numbers start at 0, so this cannot be mistaken for a parent.
    static constexpr std::int32_t kUnused = -1;

    // Enters a node as its own root on first use and lists it once for the later loops and the
    // destructor; every call raises its best weight if the new one is larger.
    std::int32_t Touch(std::int32_t node, std::int32_t weight)
    {
        const auto n = At(node);
        if (m_work.parent[n] == kUnused) {
            m_work.parent[n] = node;
            m_work.bestWeight[n] = 0;
            m_work.members[n] = 0;
            m_work.groupBest[n] = 0;
            m_work.probeKeys[n] = 0;
            m_work.candidateKeys[n] = 0;
            m_work.probeSum[n] = 0;
            m_work.candidateSum[n] = 0;
            m_work.touched[At(m_touched++)] = node;
        }
        m_work.bestWeight[n] = std::max(m_work.bestWeight[n], weight);
        return node;
    }

    // Points each node on the way at its grandparent, which shortens later walks. A root is its
    // own parent, so the last step changes nothing. The node must have been touched, or the walk
    // would index with -1.
    std::int32_t Root(std::int32_t node)
    {
        while (m_work.parent[At(node)] != node) {
            const std::int32_t up = m_work.parent[At(node)];
            m_work.parent[At(node)] = m_work.parent[At(up)];
            node = up;
        }
        return node;
    }

    ScoringWork& m_work;
    std::int32_t m_touched = 0;
};

// Keeps each pair once through a bitmap in the shared work area. The destructor toggles the bit of
// every pair in the request, which clears the bitmap only if the request held no pairs at
// construction.
class CPairList {
public:
    CPairList(ScoringWork& work, MatchRequest& request) : m_work(work), m_request(request) {}
    ~CPairList()
    {
        for (std::int32_t i = 0; i < m_request.pairCount; ++i)
            Flip(m_request.probeIndices[At(i)], m_request.candidateIndices[At(i)]);
    }
    CPairList(const CPairList&) = delete;
    CPairList& operator=(const CPairList&) = delete;

    void Add(std::int32_t probeMinutia, std::int32_t candidateMinutia)
    {
        // Has to come before the bitmap lookup: pair (0, 256) would land on the bit of pair (1,
        // 0).
        if (probeMinutia >= kPairIndexLimit || candidateMinutia >= kPairIndexLimit || m_request.pairCount == kMaxMatchedPairs)
            return;
        if (Listed(probeMinutia, candidateMinutia))
            return;
        Flip(probeMinutia, candidateMinutia);
        m_request.probeIndices[m_request.pairCount] = static_cast<std::uint8_t>(probeMinutia);
        m_request.candidateIndices[m_request.pairCount] = static_cast<std::uint8_t>(candidateMinutia);
        ++m_request.pairCount;
    }

private:
    // Pair (2, 5) is bit 517, which is bit 5 of word 8.
    static std::size_t Bit(std::int32_t p, std::int32_t c) { return At(p * kPairIndexLimit + c); }
    bool Listed(std::int32_t p, std::int32_t c) const { return (m_work.listedPairs[Bit(p, c) / 64] >> (Bit(p, c) % 64)) & 1u; }
    void Flip(std::int32_t p, std::int32_t c) { m_work.listedPairs[Bit(p, c) / 64] ^= std::uint64_t{1} << (Bit(p, c) % 64); }

    ScoringWork& m_work;
    MatchRequest& m_request;
};

} // namespace

std::int64_t ScoreVerifiedMatches(MatchContext& context, const MinutiaSet& probe, const MinutiaSet& candidate,
                                  const MatchSettings& settings, MatchRequest* extended)
{
    const PreparedProbe& prepared = context.probe;
    const CandidateWork& work = context.candidate;
    const std::int32_t lt = settings.lengthTolerance;
    // Strict on both axes: with a tolerance of 10, a difference of 9 passes and 10 fails. The
    // candidate's coordinates must already be aligned.
    const auto close = [&](std::int32_t p, std::int32_t c) {
        return std::abs(probe.x[At(p)] - candidate.x[At(c)]) < lt && std::abs(probe.y[At(p)] - candidate.y[At(c)]) < lt;
    };
    const auto verified = [&](const SegmentMatch& match) {
        const MatchSegment& u = prepared.segments[match.probe];
        const MatchSegment& v = work.segments[match.candidate];
        return close(u.first, v.first) && close(u.second, v.second);
    };

    CGroups groups(context.scoring);
    for (std::int32_t i = 0; i < context.consistent.Size(); ++i) {
        // The consistent list holds positions in the match list, not matches.
        const SegmentMatch& match = context.matches[static_cast<std::int32_t>(context.consistent[i])];
        if (verified(match))
            groups.Add(match.probe, match.candidate, match.weight);
    }
    if (extended != nullptr) {
        // Lives only for this block, so the bitmap is cleared as soon as the pairs are written.
        CPairList pairs(context.scoring, *extended);
        for (std::int32_t i = 0; i < context.consistent.Size(); ++i) {
            const SegmentMatch& match = context.matches[static_cast<std::int32_t>(context.consistent[i])];
            if (!verified(match))
                continue;
            const MatchSegment& u = prepared.segments[match.probe];
            const MatchSegment& v = work.segments[match.candidate];
            pairs.Add(u.first, v.first);
            pairs.Add(u.second, v.second);
        }
    }
    if (!settings.groupScoring)
        return groups.SegmentScore();
    for (std::int32_t i = 0; i < context.consistent.Size(); ++i) {
        const SegmentMatch& match = context.matches[static_cast<std::int32_t>(context.consistent[i])];
        if (verified(match))
            groups.Count(match.probe, match.weight);
    }
    return groups.GroupScore();
}
