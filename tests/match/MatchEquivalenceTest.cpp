// The fast matcher against the plain reading of the matching steps (the oracle): the same similarity,
// the same extended outputs and the same state of the consumed candidate, request by request.
#include "MatchTestSets.h"

#include "match/MatchContext.h"
#include "match/MatchFeatures.h"
#include "MatchReference.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

struct ContextDeleter {
    void operator()(MatchContext* context) const { FreeMatchContext(context); }
};

// Both matchers side by side; each keeps its own prepared probe.
class CMatcherPair {
public:
    CMatcherPair() : m_context(CreateMatchContext(kMatchListCapacity, kIndexListCapacity)) {}

    // Runs the request on both with copies of the candidate; empty when they agree, else what
    // differed.
    std::string Differences(const MinutiaSet& probe, const MinutiaSet& candidate, const SingularSet* probeSingular,
                            const SingularSet* candidateSingular, const MatchRequest& base)
    {
        m_oracleCandidate = candidate;
        m_fastCandidate = candidate;
        MatchRequest oracle = base;
        oracle.probe = &probe;
        oracle.candidate = &m_oracleCandidate;
        MatchRequest fast = oracle;
        fast.candidate = &m_fastCandidate;
        fast.context = m_context.get();
        const std::int32_t expected = m_oracle.Match(oracle, probeSingular, candidateSingular);
        const std::int32_t got = MatchFeatures(fast, probeSingular, candidateSingular);
        ++compared;
        std::ostringstream out;
        if (got != expected)
            out << "similarity " << got << " instead of " << expected << "; ";
        if (!SameSet(m_fastCandidate, m_oracleCandidate))
            out << "candidate left differently; ";
        if (fast.pairCount != oracle.pairCount || fast.probeIndices != oracle.probeIndices ||
            fast.candidateIndices != oracle.candidateIndices)
            out << "pairs differ (" << int{fast.pairCount} << " vs " << int{oracle.pairCount} << "); ";
        if (fast.rotationFound != oracle.rotationFound || fast.shiftX != oracle.shiftX || fast.shiftY != oracle.shiftY)
            out << "alignment differs; ";
        return out.str();
    }

    std::int64_t compared = 0;

private:
    static bool SameSet(const MinutiaSet& a, const MinutiaSet& b)
    {
        return a.count == b.count && a.x == b.x && a.y == b.y && a.angle == b.angle && a.deviation == b.deviation &&
               a.gridSize == b.gridSize && a.grid == b.grid;
    }

    CReferenceMatcher m_oracle;
    std::unique_ptr<MatchContext, ContextDeleter> m_context;
    MinutiaSet m_oracleCandidate;
    MinutiaSet m_fastCandidate;
};

struct Tuning {
    const char* name;
    std::function<void(AlgorithmParams&)> adjust;
    std::int32_t maxMinutiae; // the oracle's plain group search is slow on huge match lists
};

SingularSet RandomSingular(std::mt19937& random)
{
    SingularSet s;
    s.count = static_cast<std::int32_t>(random() % 3);
    for (int i = 0; i < s.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        s.x[k] = static_cast<std::int32_t>(random() % 300);
        s.y[k] = static_cast<std::int32_t>(random() % 300);
        s.angle[k] = static_cast<std::int32_t>(random() % 360);
        s.type[k] = random() % 3 == 0 ? kDelta : kCore;
    }
    return s;
}

TEST(MatchEquivalence, RandomSetsUnderVariedTuning)
{
    const auto custom = [](std::function<void(AlgorithmParams&)> more) {
        return [more](AlgorithmParams& p) {
            p.matcherMode = -1;
            p.minSegmentLength = 35;
            p.maxSegmentLength = 300;
            p.probeSegmentCapacity = 500;
            p.candidateSegmentCapacity = 1000;
            more(p);
        };
    };
    const std::vector<Tuning> tunings = {
        {"mode 3", [](AlgorithmParams&) {}, 80},
        {"mode 0 (symmetric)", [](AlgorithmParams& p) { p.matcherMode = 0; }, 60},
        {"no deviation, no groups, no grid", custom([](AlgorithmParams& p) { p.useDeviation = p.groupScoring = p.gridCheck = 0; }), 60},
        {"angle tolerance 1", custom([](AlgorithmParams& p) { p.angleTolerance = 1; }), 80},
        {"angle tolerance 0", custom([](AlgorithmParams& p) { p.angleTolerance = 0; }), 40},
        {"angle tolerance 40", custom([](AlgorithmParams& p) { p.angleTolerance = 40; }), 30},
        {"angle tolerance 128", custom([](AlgorithmParams& p) { p.angleTolerance = 128; }), 14},
        {"angle tolerance 129", custom([](AlgorithmParams& p) { p.angleTolerance = 129; }), 14},
        {"angle tolerance 200", custom([](AlgorithmParams& p) { p.angleTolerance = 200; }), 12},
        {"length tolerance 0", custom([](AlgorithmParams& p) { p.lengthTolerance = 0; }), 60},
        {"length tolerance 1", custom([](AlgorithmParams& p) { p.lengthTolerance = 1; }), 80},
        {"length tolerance 17", custom([](AlgorithmParams& p) { p.lengthTolerance = 17; }), 80},
        {"length tolerance 18", custom([](AlgorithmParams& p) { p.lengthTolerance = 18; }), 60},
        {"length tolerance 40", custom([](AlgorithmParams& p) { p.lengthTolerance = 40; }), 30},
        {"capacities 1 and 1", custom([](AlgorithmParams& p) { p.probeSegmentCapacity = p.candidateSegmentCapacity = 1; }), 40},
        {"capacities 2 and 3", custom([](AlgorithmParams& p) { p.probeSegmentCapacity = 2; p.candidateSegmentCapacity = 3; }), 40},
        {"capacities above the room", custom([](AlgorithmParams& p) { p.probeSegmentCapacity = 2000; p.candidateSegmentCapacity = 9000; }), 60},
        {"lengths 0 to 60", custom([](AlgorithmParams& p) { p.minSegmentLength = 0; p.maxSegmentLength = 60; }), 80},
        {"lengths 100 to 90", custom([](AlgorithmParams& p) { p.minSegmentLength = 100; p.maxSegmentLength = 90; }), 40},
        {"lengths up to 9000", custom([](AlgorithmParams& p) { p.minSegmentLength = 50; p.maxSegmentLength = 9000; }), 30},
        {"core slack 0, wide deviation range", custom([](AlgorithmParams& p) { p.coreSlack = 0; p.deviationWeightRange = 200; }), 60},
        {"segment threshold 1000", custom([](AlgorithmParams& p) { p.scoreSegmentThreshold = 1000; }), 60},
    };
    const std::int32_t rotations[] = {360, 31, 20, 0, 90, 100000, -5};
    const std::int32_t thresholds[] = {0, 0, 20, 60};
    CMatcherPair matchers;
    std::int64_t failures = 0;
    std::mt19937 random(2024);
    for (const Tuning& tuning : tunings) {
        const CMatchParamsScope params(tuning.adjust);
        for (int trial = 0; trial < 60; ++trial) {
            const std::int32_t sizes[] = {0, 1, 2, 5, 12, 30, 45, 60, 80};
            auto pickCount = [&] {
                std::int32_t n = sizes[random() % std::size(sizes)];
                return std::min(n, tuning.maxMinutiae);
            };
            const auto spacing = static_cast<std::int32_t>(random() % 3 == 0 ? 0 : 12);
            const auto probe = RandomSet(static_cast<std::uint32_t>(random()), pickCount(), 300, 300, spacing, random() % 4 != 0);
            const SingularSet probeSingular = RandomSingular(random);
            MatchRequest request;
            request.rotation = rotations[random() % std::size(rotations)];
            request.size = random() % 2 == 0 ? kPlainRequestSize : kExtendedRequestSize;
            // A few candidates per prepared probe: turned copies, trimmed copies, other sets.
            for (int c = 0; c < 4; ++c) {
                std::unique_ptr<MinutiaSet> candidate;
                switch (random() % 3) {
                case 0:
                    candidate = TurnedCopy(*probe, static_cast<double>(random() % 360), 150, 150,
                                           static_cast<double>(random() % 40) - 20, static_cast<double>(random() % 40) - 20);
                    break;
                case 1:
                    candidate = CopyOf(*probe);
                    candidate->count = std::max(0, candidate->count - static_cast<std::int32_t>(random() % 6));
                    break;
                default:
                    candidate = RandomSet(static_cast<std::uint32_t>(random()), pickCount(), 300, 300, spacing);
                }
                const SingularSet candidateSingular = random() % 2 == 0 ? probeSingular : RandomSingular(random);
                request.mode = c == 0 ? kPrepareProbe : kReuseProbe;
                request.threshold = thresholds[random() % std::size(thresholds)];
                const std::string difference =
                    matchers.Differences(*probe, *candidate, &probeSingular, &candidateSingular, request);
                if (!difference.empty() && failures++ < 5)
                    ADD_FAILURE() << tuning.name << ", trial " << trial << ", candidate " << c << ": " << difference;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// All ordered pairs of a real set, each probe prepared once and reused for its other candidates,
// at thresholds 0 and 60, plain and extended; plain ones also with a small allowed rotation (so
// the single cores weigh in) and symmetric ones for the first prints.
void CompareOnRealSet(const std::string& setName, std::int64_t& compared, std::int64_t& failures)
{
    const std::vector<RealPrint> prints = RealPrints(setName);
    if (prints.empty())
        return;
    const CMatchParamsScope params;
    CMatcherPair matchers;
    struct Variant {
        std::int32_t size, threshold, rotation;
    };
    const Variant variants[] = {{kPlainRequestSize, 0, 360},  {kPlainRequestSize, 60, 360},   {kExtendedRequestSize, 0, 360},
                                {kExtendedRequestSize, 60, 360}, {kPlainRequestSize, 0, 20}};
    for (const Variant& variant : variants)
        for (std::size_t p = 0; p < prints.size(); ++p) {
            MatchRequest request;
            request.size = variant.size;
            request.threshold = variant.threshold;
            request.rotation = variant.rotation;
            request.mode = kPrepareProbe;
            for (std::size_t c = 0; c < prints.size(); ++c) {
                if (c == p)
                    continue;
                const std::string difference =
                    matchers.Differences(prints[p].features.minutiae, prints[c].features.minutiae, &prints[p].features.singular,
                                         &prints[c].features.singular, request);
                request.mode = kReuseProbe;
                if (!difference.empty() && failures++ < 5)
                    ADD_FAILURE() << setName << " " << prints[p].name << " vs " << prints[c].name << ": " << difference;
            }
        }
    const CMatchParamsScope symmetric([](AlgorithmParams& a) { a.matcherMode = 0; });
    for (std::size_t p = 0; p < 10 && p < prints.size(); ++p)
        for (std::size_t c = 0; c < prints.size(); ++c) {
            MatchRequest request;
            const std::string difference = matchers.Differences(prints[p].features.minutiae, prints[c].features.minutiae,
                                                                &prints[p].features.singular, &prints[c].features.singular, request);
            if (!difference.empty() && failures++ < 5)
                ADD_FAILURE() << setName << " symmetric " << prints[p].name << " vs " << prints[c].name << ": " << difference;
        }
    compared += matchers.compared;
}

// A probe prepared once and reused while the tolerances and the shortest length change from one
// comparison to the next: whatever the prepared probe keeps for pairing must follow them.
TEST(MatchEquivalence, AReusedProbeFollowsTuningChangedBetweenComparisons)
{
    const std::vector<std::function<void(AlgorithmParams&)>> steps = {
        [](AlgorithmParams&) {},
        [](AlgorithmParams&) {},
        [](AlgorithmParams& p) { p.matcherMode = -1; p.lengthTolerance = 5; },
        [](AlgorithmParams& p) { p.matcherMode = -1; p.lengthTolerance = 17; },
        [](AlgorithmParams& p) { p.matcherMode = -1; p.lengthTolerance = 40; },
        [](AlgorithmParams&) {},
        [](AlgorithmParams& p) { p.matcherMode = -1; p.angleTolerance = 6; },
        [](AlgorithmParams& p) { p.matcherMode = -1; p.minSegmentLength = 10; },
        [](AlgorithmParams&) {},
    };
    CMatcherPair matchers;
    std::int64_t failures = 0;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        const auto probe = RandomSet(seed, 45);
        MatchRequest request;
        request.mode = kPrepareProbe;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const CMatchParamsScope params([&](AlgorithmParams& p) {
                p.minSegmentLength = 35;
                p.maxSegmentLength = 300;
                p.probeSegmentCapacity = 500;
                p.candidateSegmentCapacity = 1000;
                steps[i](p);
            });
            const auto candidate = i % 2 == 0 ? TurnedCopy(*probe, 20.0 * static_cast<double>(i), 150, 150, 4, -3)
                                              : RandomSet(seed * 100 + static_cast<std::uint32_t>(i), 40);
            const std::string difference = matchers.Differences(*probe, *candidate, nullptr, nullptr, request);
            request.mode = kReuseProbe;
            if (!difference.empty() && failures++ < 5)
                ADD_FAILURE() << "seed " << seed << ", step " << i << ": " << difference;
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(MatchEquivalence, RealPrints)
{
    std::int64_t compared = 0;
    std::int64_t failures = 0;
    for (const char* set : {"fvc2002-db1b", "fvc2004-db2b"})
        CompareOnRealSet(set, compared, failures);
    if (compared == 0)
        GTEST_SKIP() << "the shared image sets are absent";
    std::cout << compared << " comparisons of real prints, " << failures << " differing\n";
    EXPECT_EQ(failures, 0);
}

} // namespace
