#include "MatchReference.h"

#include "extract/AlgorithmParams.h"
#include "extract/IntegerGeometry.h"
#include "match/MatchGeometry.h"
#include "match/MatchGrid.h"
#include "match/MatchSettings.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace {

using Segment = CReferenceMatcher::Segment;
using SegmentMatch = CReferenceMatcher::SegmentMatch;

constexpr std::int32_t kRotationBins = 257;
constexpr std::int32_t kRowOffset = 10;
constexpr std::int32_t kCentroidWindow = 20;
constexpr std::int32_t kLeastPeakVotes = 20;
constexpr std::int32_t kShiftBins = 1000;
constexpr std::int32_t kShiftOffset = 500;
constexpr std::int32_t kShiftWindow = 10;

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

Segment MakeSegment(const MinutiaSet& set, const std::vector<std::int32_t>& byteAngles, std::int32_t k, std::int32_t l)
{
    Segment s;
    s.length = PointDistance(set.x[At(k)], set.y[At(k)], set.x[At(l)], set.y[At(l)]);
    s.direction = ByteAngle(VectorAngle(set.x[At(k)], set.y[At(k)], set.x[At(l)], set.y[At(l)]));
    s.relA = CircleDifference(s.direction, byteAngles[At(k)]);
    s.relB = CircleDifference(s.direction, byteAngles[At(l)]);
    s.first = k;
    s.second = l;
    return s;
}

std::vector<Segment> ProbeSegments(const MinutiaSet& probe, const std::vector<std::int32_t>& byteAngles,
                                   const MatchSettings& settings, std::int32_t& longestPlusOne)
{
    std::vector<Segment> segments;
    longestPlusOne = 0;
    std::vector<std::vector<std::int32_t>> lengths(At(probe.count), std::vector<std::int32_t>(At(probe.count)));
    for (std::int32_t k = 0; k < probe.count; ++k)
        for (std::int32_t l = 0; l < probe.count; ++l)
            lengths[At(k)][At(l)] = PointDistance(probe.x[At(k)], probe.y[At(k)], probe.x[At(l)], probe.y[At(l)]);
    const auto limit = At(settings.probeSegmentLimit);
    for (std::int32_t length = settings.minSegmentLength; length < settings.maxSegmentLength; ++length)
        for (std::int32_t k = 0; k < probe.count; ++k)
            for (std::int32_t l = 0; l < probe.count; ++l) {
                if (segments.size() == limit)
                    return segments;
                if (l != k && lengths[At(k)][At(l)] == length) {
                    segments.push_back(MakeSegment(probe, byteAngles, k, l));
                    longestPlusOne = length + 1;
                }
            }
    return segments;
}

std::vector<Segment> CandidateSegments(const MinutiaSet& candidate, const std::vector<std::int32_t>& byteAngles,
                                       const MatchSettings& settings, std::int32_t longestPlusOne)
{
    std::vector<Segment> segments;
    for (std::int32_t j = 0; j < candidate.count; ++j)
        for (std::int32_t k = j + 1; k < candidate.count; ++k) {
            if (segments.size() == At(settings.candidateSegmentLimit))
                return segments;
            const std::int32_t length =
                PointDistance(candidate.x[At(j)], candidate.y[At(j)], candidate.x[At(k)], candidate.y[At(k)]);
            if (length > settings.minSegmentLength && length < longestPlusOne)
                segments.push_back(MakeSegment(candidate, byteAngles, j, k));
        }
    return segments;
}

std::vector<std::int32_t> CoreDistances(const MinutiaSet& set, const SingularSet& singular, std::int32_t core)
{
    std::vector<std::int32_t> distances(kMaxMinutiae, 0);
    for (std::int32_t i = 0; i < set.count; ++i)
        distances[At(i)] = PointDistance(set.x[At(i)], set.y[At(i)], singular.x[At(core)], singular.y[At(core)]);
    return distances;
}

bool SameJoint(const SegmentMatch& a, const SegmentMatch& b) { return a.probe == b.probe || a.candidate == b.candidate; }

// A group of verified matches: small groups count their best match; larger ones the best match
// of each distinct segment on the side that has fewer distinct segments.
std::int64_t GroupScore(const std::vector<SegmentMatch>& group)
{
    if (group.size() <= 3) {
        std::int32_t best = 0;
        for (const SegmentMatch& m : group)
            best = std::max(best, m.weight);
        return best;
    }
    std::set<std::int32_t> probes, candidates;
    for (const SegmentMatch& m : group) {
        probes.insert(m.probe);
        candidates.insert(m.candidate);
    }
    const bool byProbe = probes.size() <= candidates.size();
    const std::size_t keys = std::min(probes.size(), candidates.size());
    auto key = [byProbe](const SegmentMatch& m) { return byProbe ? m.probe : m.candidate; };
    std::vector<bool> used(group.size(), false);
    std::int64_t score = 0;
    for (std::size_t k = 0; k < keys; ++k) {
        std::size_t first = 0;
        while (used[first])
            ++first;
        std::int32_t best = 0;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (!used[i] && key(group[i]) == key(group[first])) {
                used[i] = true;
                best = std::max(best, group[i].weight);
            }
        score += best;
    }
    return score;
}

// Smoothed translation histogram -> shift, or 0 when no bin qualifies.
std::int32_t ShiftFromVotes(const std::vector<std::int64_t>& votes)
{
    std::vector<std::int64_t> smoothed(kShiftBins, 0);
    for (std::int32_t t = 5; t <= kShiftBins - 6; ++t)
        for (std::int32_t i = t - 5; i <= t + 4; ++i)
            smoothed[At(t)] += votes[At(i)];
    std::int32_t peak = 0;
    for (std::int32_t t = 1; t < kShiftBins; ++t)
        if (smoothed[At(t)] > smoothed[At(peak)])
            peak = t;
    const std::int64_t limit = smoothed[At(peak)] * 2 / 3;
    std::int64_t weights = 0, moments = 0;
    for (std::int32_t b = std::max(peak - kShiftWindow, 0); b < std::min(peak + kShiftWindow, kShiftBins - 1); ++b)
        if (smoothed[At(b)] > limit) {
            weights += smoothed[At(b)];
            moments += smoothed[At(b)] * b;
        }
    return weights == 0 ? 0 : static_cast<std::int32_t>(moments / weights) - kShiftOffset;
}

} // namespace

CReferenceMatcher::CReferenceMatcher() : m_copy(std::make_unique<MinutiaSet>()) {}
CReferenceMatcher::~CReferenceMatcher() = default;

std::int32_t CReferenceMatcher::Match(MatchRequest& request, const SingularSet* probeSingular,
                                      const SingularSet* candidateSingular)
{
    if (request.size != kPlainRequestSize && request.size != kExtendedRequestSize)
        return -1;
    if (request.probe == nullptr || request.candidate == nullptr || !IsMatchableSet(*request.probe) ||
        !IsMatchableSet(*request.candidate))
        return -1;
    const MatchSettings settings = MatchSettingsFrom(CurrentAlgorithmParams());
    if (!settings.symmetricMatch || request.size == kExtendedRequestSize)
        return MatchOneWay(request, probeSingular, candidateSingular, settings);

    // Both directions on copies; the caller's sets stay as they are.
    MatchRequest turned = request;
    turned.mode = kPrepareProbe;
    *m_copy = *request.probe;
    turned.probe = request.candidate;
    turned.candidate = m_copy.get();
    const std::int32_t r1 = MatchOneWay(turned, candidateSingular, probeSingular, settings);
    *m_copy = *request.candidate;
    turned.probe = request.probe;
    turned.candidate = m_copy.get();
    const std::int32_t r2 = MatchOneWay(turned, probeSingular, candidateSingular, settings);
    if (r1 < 0 || r2 < 0)
        return -1;
    return (r1 + r2) / 2;
}

void CReferenceMatcher::PrepareProbe(const MinutiaSet& probe, const SingularSet* probeSingular, std::int32_t rotation,
                                     const MatchSettings& settings)
{
    // Allowed rotation in byte angles, and the core switch.
    std::int64_t c = std::int64_t{rotation} * 70834 / 100000;
    m_coreSwitch = false;
    m_probeCoreDistances.clear();
    if (c > kByteCircle) {
        c = kByteCircle;
    } else {
        const std::int32_t core = SingleCoreIndex(probeSingular);
        if (c < kCoreRotationLimit && core >= 0) {
            m_coreSwitch = true;
            m_coreAngle = probeSingular->angle[At(core)];
            m_probeCoreDistances = CoreDistances(probe, *probeSingular, core);
        }
    }
    for (std::int32_t r = 0; r < kRotationBins; ++r)
        m_allowed[At(r)] = r < c || r > kByteCircle - c;

    m_probeAngles.assign(kMaxMinutiae, 0);
    for (std::int32_t i = 0; i < probe.count; ++i)
        m_probeAngles[At(i)] = ByteAngle(probe.angle[At(i)]);

    // Segments by increasing length, both orders of every pair.
    m_probeSegments = ProbeSegments(probe, m_probeAngles, settings, m_longestPlusOne);
    std::stable_sort(m_probeSegments.begin(), m_probeSegments.end(),
                     [](const Segment& a, const Segment& b) { return a.relA < b.relA; });
}

std::int32_t CReferenceMatcher::MatchOneWay(MatchRequest& request, const SingularSet* probeSingular,
                                            const SingularSet* candidateSingular, const MatchSettings& settings)
{
    const bool extended = request.size == kExtendedRequestSize;
    if (extended)
        request.pairCount = 0;
    const MinutiaSet& probe = *request.probe;
    MinutiaSet& candidate = *request.candidate;
    if (request.mode == kPrepareProbe)
        PrepareProbe(probe, probeSingular, request.rotation, settings);

    // Candidate preparation.
    std::vector<std::int32_t> candidateAngles;
    for (std::int32_t i = 0; i < candidate.count; ++i) {
        candidate.angle[At(i)] = ByteAngle(candidate.angle[At(i)]);
        candidateAngles.push_back(candidate.angle[At(i)]);
    }
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::int32_t i = 0; i < candidate.count; ++i) {
        if (i == 0 || candidate.x[At(i)] < minX)
            minX = candidate.x[At(i)];
        if (i == 0 || candidate.x[At(i)] > maxX)
            maxX = candidate.x[At(i)];
        if (i == 0 || candidate.y[At(i)] < minY)
            minY = candidate.y[At(i)];
        if (i == 0 || candidate.y[At(i)] > maxY)
            maxY = candidate.y[At(i)];
    }
    const std::int32_t pivotX = minX + (minX + maxX) / 2;
    const std::int32_t pivotY = minY + (minY + maxY) / 2;
    std::vector<Segment> candidates = CandidateSegments(candidate, candidateAngles, settings, m_longestPlusOne);
    std::stable_sort(candidates.begin(), candidates.end(), [](const Segment& a, const Segment& b) { return a.relA < b.relA; });

    // Core distances.
    bool coreWeighting = false;
    std::vector<std::int32_t> candidateCoreDistances;
    if (m_coreSwitch) {
        const std::int32_t core = SingleCoreIndex(candidateSingular);
        if (core >= 0 && CoreAngleDifference(m_coreAngle, candidateSingular->angle[At(core)]) < kCoreAngleLimit) {
            coreWeighting = true;
            candidateCoreDistances = CoreDistances(candidate, *candidateSingular, core);
        }
    }

    // Segment pairing.
    const std::int32_t lt = settings.lengthTolerance;
    const std::int32_t at = settings.angleTolerance;
    std::vector<std::int64_t> rotationVotes(kRotationBins, 0);
    std::vector<SegmentMatch> matches;
    std::int64_t f1 = 0;
    const auto probeCount = static_cast<std::int32_t>(m_probeSegments.size());
    const auto candidateCount = static_cast<std::int32_t>(candidates.size());
    std::int32_t s = 0;
    for (std::int32_t pu = 0; pu < probeCount; ++pu) {
        const Segment& u = m_probeSegments[At(pu)];
        std::int32_t best = 0;
        bool inWindow = false;
        const std::int32_t s0 = s;
        for (std::int32_t pv = s; pv < candidateCount; ++pv) {
            const Segment& v = candidates[At(pv)];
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
                if (m < lt && n < at)
                    weight = std::max(settings.baseWeight - OddDistance3(m, l, n), 0);
                if (coreWeighting && weight > 0) {
                    const auto coreFactor = [&](std::int32_t p, std::int32_t c) {
                        const std::int32_t e =
                            std::max(std::abs(m_probeCoreDistances[At(p)] - candidateCoreDistances[At(c)]) - settings.coreSlack, 0);
                        return std::max(settings.coreWeightRange - e, 0);
                    };
                    weight = ScaleWeight(weight, coreFactor(u.first, v.first), coreFactor(u.second, v.second),
                                         settings.coreWeightScale);
                }
                if (settings.useDeviation && weight > 0) {
                    const auto deviationFactor = [&](std::int32_t p, std::int32_t c) {
                        return std::max(
                            settings.deviationWeightRange - std::abs(probe.deviation[At(p)] - candidate.deviation[At(c)]), 0);
                    };
                    weight = ScaleWeight(weight, deviationFactor(u.first, v.first), deviationFactor(u.second, v.second),
                                         settings.deviationWeightScale);
                }
                if (weight > 0) {
                    matches.push_back({weight, pv, pu});
                    rotationVotes[At(CircleDifference(m_probeAngles[At(u.first)], candidateAngles[At(v.first)]))] += weight;
                    rotationVotes[At(CircleDifference(m_probeAngles[At(u.second)], candidateAngles[At(v.second)]))] += weight;
                }
            }
            if (pv == candidateCount - 1 && !inWindow)
                s = s0;
            if (std::abs(u.relA - v.relA) > kByteCircle - at) {
                inWindow = true;
                s = 0;
            }
            best = std::max(best, weight);
        }
        f1 += best;
    }
    if (NormalizeScore(f1, probeCount, settings) < request.threshold)
        return 0;

    // Rotation: smoothed votes, the first allowed peak, the centroid around it.
    std::vector<std::int64_t> smoothed(kRotationBins, 0);
    for (std::int32_t t = 0; t < kRotationBins; ++t)
        for (std::int32_t i = t - 5; i <= t + 4; ++i) {
            std::int32_t bin = i;
            if (bin < 0)
                bin += kByteCircle;
            if (bin > kByteCircle)
                bin -= kByteCircle;
            smoothed[At(t)] += rotationVotes[At(bin)];
        }
    std::int32_t peak = 0;
    std::int64_t peakVotes = 0;
    for (std::int32_t t = 0; t < kRotationBins; ++t)
        if (m_allowed[At(t)] && smoothed[At(t)] > peakVotes) {
            peak = t;
            peakVotes = smoothed[At(t)];
        }
    std::vector<std::int64_t> row;
    for (std::int32_t i = 0; i < kRowOffset; ++i)
        row.push_back(smoothed[At(kByteCircle - i)]);
    for (std::int32_t i = 0; i < kByteCircle; ++i)
        row.push_back(smoothed[At(i)]);
    for (std::int32_t i = 0; i < kRowOffset; ++i)
        row.push_back(smoothed[At(i)]);
    const std::int64_t half = peakVotes / 2;
    std::int64_t weights = 0, moments = 0;
    for (std::int32_t i = peak; i < peak + kCentroidWindow; ++i)
        if (row[At(i)] > half && row[At(i)] > kLeastPeakVotes) {
            weights += row[At(i)] - half;
            moments += (row[At(i)] - half) * i;
        }
    std::int32_t rotation = (weights == 0 ? 0 : static_cast<std::int32_t>(moments / weights)) - kRowOffset;
    if (rotation < 0)
        rotation += kByteCircle;
    if (rotation > kByteCircle - 1)
        rotation -= kByteCircle;

    // Rotate the candidate about the pivot.
    const TrigTables& trig = MatchTrigTables();
    for (std::int32_t i = 0; i < candidate.count; ++i) {
        const std::int32_t x = candidate.x[At(i)];
        const std::int32_t y = candidate.y[At(i)];
        const std::int32_t m = VectorAngle(pivotX, pivotY, x, y);
        const std::int32_t d = PointDistance(pivotX, pivotY, x, y);
        std::int32_t w = rotation + m * kTurnStepsPerDegree / kTurnScale;
        if (w > kByteCircle - 1)
            w -= kByteCircle;
        const auto degree = At(w * kDegreesPerTurnStep / kTurnScale);
        candidate.x[At(i)] = pivotX - d * trig.cosine[degree] / kTrigScale;
        candidate.y[At(i)] = pivotY + d * trig.sine[degree] / kTrigScale;
        candidate.angle[At(i)] = CircleSum(candidate.angle[At(i)], rotation);
    }
    for (Segment& v : candidates)
        v.direction = CircleSum(v.direction, rotation);
    if (settings.gridCheck)
        RotateGrid(candidate, rotation, pivotX, pivotY);
    if (extended) {
        request.rotationFound = rotation;
        for (std::int32_t i = 0; i < candidate.count; ++i)
            candidate.angle[At(i)] = DegreesOfByteAngle(candidate.angle[At(i)]);
    }

    // Translation votes of the matches whose directions agree after the rotation.
    std::vector<std::int64_t> votesX(kShiftBins, 0), votesY(kShiftBins, 0);
    std::vector<std::int32_t> consistent;
    for (std::int32_t index = 0; index < static_cast<std::int32_t>(matches.size()); ++index) {
        const SegmentMatch& match = matches[At(index)];
        const Segment& u = m_probeSegments[At(match.probe)];
        const Segment& v = candidates[At(match.candidate)];
        if (CircleDistance(v.direction, u.direction) >= at)
            continue;
        consistent.push_back(index);
        const std::int32_t dx1 = probe.x[At(u.first)] - candidate.x[At(v.first)];
        const std::int32_t dx2 = probe.x[At(u.second)] - candidate.x[At(v.second)];
        const std::int32_t dy1 = probe.y[At(u.first)] - candidate.y[At(v.first)];
        const std::int32_t dy2 = probe.y[At(u.second)] - candidate.y[At(v.second)];
        if (std::abs(dx1 - dx2) < lt && std::abs(dy1 - dy2) < lt && std::abs(dx1) < kShiftOffset &&
            std::abs(dx2) < kShiftOffset && std::abs(dy1) < kShiftOffset && std::abs(dy2) < kShiftOffset) {
            votesX[At((dx1 + dx2) / 2 + kShiftOffset)] += match.weight;
            votesY[At((dy1 + dy2) / 2 + kShiftOffset)] += match.weight;
        }
    }
    std::map<std::int32_t, std::int32_t> bestOfProbeSegment;
    for (std::int32_t index : consistent) {
        std::int32_t& best = bestOfProbeSegment[matches[At(index)].probe];
        best = std::max(best, matches[At(index)].weight);
    }
    std::int64_t f2 = 0;
    for (const auto& [segment, best] : bestOfProbeSegment)
        f2 += best;
    if (NormalizeScore(f2, probeCount, settings) < request.threshold)
        return 0;

    // Translation.
    const std::int32_t shiftX = ShiftFromVotes(votesX);
    const std::int32_t shiftY = ShiftFromVotes(votesY);
    for (std::int32_t i = 0; i < candidate.count; ++i) {
        candidate.x[At(i)] += shiftX;
        candidate.y[At(i)] += shiftY;
    }
    GridFactor gridFactor;
    if (settings.gridCheck) {
        ShiftGrid(candidate, shiftX, shiftY);
        gridFactor = CompareGrids(probe, candidate);
    }
    if (extended) {
        request.shiftX = shiftX;
        request.shiftY = shiftY;
    }

    // Verification: both endpoints of a match coincide after the alignment.
    const auto close = [&](std::int32_t p, std::int32_t c) {
        return std::abs(probe.x[At(p)] - candidate.x[At(c)]) < lt && std::abs(probe.y[At(p)] - candidate.y[At(c)]) < lt;
    };
    const auto addPair = [&](std::int32_t p, std::int32_t c) {
        if (p >= 256 || c >= 256 || request.pairCount == kMaxMatchedPairs)
            return;
        for (std::int32_t i = 0; i < request.pairCount; ++i)
            if (request.probeIndices[At(i)] == p && request.candidateIndices[At(i)] == c)
                return;
        request.probeIndices[request.pairCount] = static_cast<std::uint8_t>(p);
        request.candidateIndices[request.pairCount] = static_cast<std::uint8_t>(c);
        ++request.pairCount;
    };
    std::vector<SegmentMatch> verified;
    for (std::int32_t index : consistent) {
        const SegmentMatch& match = matches[At(index)];
        const Segment& u = m_probeSegments[At(match.probe)];
        const Segment& v = candidates[At(match.candidate)];
        if (!close(u.first, v.first) || !close(u.second, v.second))
            continue;
        verified.push_back(match);
        if (extended) {
            addPair(u.first, v.first);
            addPair(u.second, v.second);
        }
    }

    // Final score.
    std::int64_t f = 0;
    if (settings.groupScoring) {
        std::vector<bool> grouped(verified.size(), false);
        for (std::size_t seed = 0; seed < verified.size(); ++seed) {
            if (grouped[seed])
                continue;
            std::vector<SegmentMatch> group{verified[seed]};
            grouped[seed] = true;
            for (bool added = true; added;) {
                added = false;
                for (std::size_t other = 0; other < verified.size(); ++other) {
                    if (grouped[other])
                        continue;
                    for (const SegmentMatch& member : group)
                        if (SameJoint(member, verified[other])) {
                            group.push_back(verified[other]);
                            grouped[other] = true;
                            added = true;
                            break;
                        }
                }
            }
            f += GroupScore(group);
        }
    } else {
        std::map<std::int32_t, std::int32_t> best;
        for (const SegmentMatch& match : verified)
            best[match.probe] = std::max(best[match.probe], match.weight);
        for (const auto& [segment, weight] : best)
            f += weight;
    }
    std::int32_t score = NormalizeScore(f, probeCount, settings);
    if (settings.gridCheck)
        score = ApplyGridFactor(score, gridFactor);
    return score;
}
