#include "MatchTestSets.h"

#include "match/GeneralizeTemplate.h"
#include "match/MatchContext.h"
#include "match/MatchFeatures.h"
#include "match/MatchPairing.h"
#include "MatchReference.h"
#include "match/MatchSegments.h"
#include "match/MatchSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace {

struct ContextDeleter {
    void operator()(MatchContext* context) const { FreeMatchContext(context); }
};
using ContextPtr = std::unique_ptr<MatchContext, ContextDeleter>;

ContextPtr NewContext(std::int32_t matches = kMatchListCapacity, std::int32_t indices = kIndexListCapacity)
{
    return ContextPtr(CreateMatchContext(matches, indices));
}

struct Ask {
    std::int32_t size = kPlainRequestSize;
    std::int32_t rotation = 360;
    std::int32_t threshold = 0;
    std::int32_t mode = kPrepareProbe;
    const SingularSet* probeSingular = nullptr;
    const SingularSet* candidateSingular = nullptr;
};

// One comparison of the probe with a copy of the candidate, which is kept for inspection.
struct Outcome {
    std::int32_t score = 0;
    MatchRequest request;
    std::unique_ptr<MinutiaSet> candidate;
};

Outcome Compare(const MinutiaSet& probe, const MinutiaSet& candidate, MatchContext* context, const Ask& ask = {})
{
    Outcome out;
    out.candidate = CopyOf(candidate);
    out.request.size = ask.size;
    out.request.probe = &probe;
    out.request.candidate = out.candidate.get();
    out.request.rotation = ask.rotation;
    out.request.threshold = ask.threshold;
    out.request.mode = ask.mode;
    out.request.context = context;
    out.score = MatchFeatures(out.request, ask.probeSingular, ask.candidateSingular);
    return out;
}

bool SameSet(const MinutiaSet& a, const MinutiaSet& b)
{
    return a.count == b.count && a.x == b.x && a.y == b.y && a.angle == b.angle && a.deviation == b.deviation &&
           a.gridSize == b.gridSize && a.grid == b.grid;
}

std::set<std::pair<int, int>> Pairs(const MatchRequest& request)
{
    std::set<std::pair<int, int>> pairs;
    for (int i = 0; i < request.pairCount; ++i)
        pairs.emplace(request.probeIndices[static_cast<std::size_t>(i)], request.candidateIndices[static_cast<std::size_t>(i)]);
    return pairs;
}

// Two stacks of coinciding minutiae 100 pixels apart: every segment from the first stack to the
// second looks like every other one.
std::unique_ptr<MinutiaSet> TwoStacks(int perStack)
{
    std::vector<DrawnMinutia> minutiae;
    for (int i = 0; i < perStack; ++i)
        minutiae.push_back({100, 100, 30, 10});
    for (int i = 0; i < perStack; ++i)
        minutiae.push_back({200, 100, 120, 10});
    return SetOf(minutiae);
}

TEST(MatchFeatures, ARequestOfAnotherSizeFailsAndChangesNothing)
{
    const CMatchParamsScope params;
    const auto context = NewContext();
    const auto probe = RandomSet(1, 30);
    for (const std::int32_t size : {30, 0, 27, 1577}) {
        Ask ask;
        ask.size = size;
        MatchRequest before;
        Outcome out = Compare(*probe, *probe, context.get(), ask);
        EXPECT_EQ(out.score, -1) << size;
        EXPECT_TRUE(SameSet(*out.candidate, *probe)) << size;
        EXPECT_EQ(out.request.pairCount, before.pairCount);
        EXPECT_EQ(out.request.rotationFound, before.rotationFound);
    }
}

TEST(MatchFeatures, SetsOutsideTheirRangesAreRefusedUntouched)
{
    const CMatchParamsScope params;
    const auto context = NewContext();
    const auto good = RandomSet(2, 30);
    const std::vector<std::pair<const char*, std::function<void(MinutiaSet&)>>> damages = {
        {"count -1", [](MinutiaSet& s) { s.count = -1; }},
        {"count 1001", [](MinutiaSet& s) { s.count = 1001; }},
        {"grid size 31", [](MinutiaSet& s) { s.gridSize = 31; }},
        {"angle 361", [](MinutiaSet& s) { s.angle[3] = 361; }},
        {"angle -1", [](MinutiaSet& s) { s.angle[3] = -1; }},
        {"deviation 256", [](MinutiaSet& s) { s.deviation[3] = 256; }},
        {"huge x", [](MinutiaSet& s) { s.x[3] = 2'000'000'000; }},
    };
    for (const auto& [name, damage] : damages) {
        auto bad = CopyOf(*good);
        damage(*bad);
        Outcome asCandidate = Compare(*good, *bad, context.get());
        EXPECT_EQ(asCandidate.score, -1) << name;
        EXPECT_TRUE(SameSet(*asCandidate.candidate, *bad)) << name;
        Outcome asProbe = Compare(*bad, *good, context.get());
        EXPECT_EQ(asProbe.score, -1) << name;
        EXPECT_TRUE(SameSet(*asProbe.candidate, *good)) << name;
    }
    // An angle of 360 is a bifurcation's and is accepted.
    auto bifurcation = CopyOf(*good);
    bifurcation->angle[3] = 360;
    EXPECT_GT(Compare(*bifurcation, *bifurcation, context.get()).score, 0);
}

TEST(MatchFeatures, CoordinateLimitHoldsAtTheEndsOfThe32BitRangeForBothMatchersAndGeneralization)
{
    // The magnitude of INT_MIN does not fit 32 bits; such a minutia must be refused like any
    // other beyond +-2^20, by the fast matcher, the plain one and the generalization alike.
    const CMatchParamsScope params;
    const auto context = NewContext();
    const auto good = RandomSet(3, 30);
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* name;
        std::int32_t x, y;
        bool refused;
    };
    const Case cases[] = {
        {"x INT_MIN", kMin, 100, true},
        {"y INT_MIN", 100, kMin, true},
        {"both INT_MIN", kMin, kMin, true},
        {"x INT_MAX", kMax, 100, true},
        {"y -(2^20 + 1)", 100, -kCoordinateLimit - 1, true},
        {"x -2^20", -kCoordinateLimit, 100, false},
        {"y 2^20", 100, kCoordinateLimit, false},
    };
    for (const Case& c : cases) {
        auto bad = CopyOf(*good);
        bad->x[3] = c.x;
        bad->y[3] = c.y;
        const Outcome asCandidate = Compare(*good, *bad, context.get());
        const Outcome asProbe = Compare(*bad, *good, context.get());

        CReferenceMatcher reference;
        auto referenceCandidate = CopyOf(*bad);
        MatchRequest request;
        request.probe = good.get();
        request.candidate = referenceCandidate.get();
        const std::int32_t referenceScore = reference.Match(request, nullptr, nullptr);

        const std::array<const MinutiaSet*, 3> samples{bad.get(), good.get(), good.get()};
        const SingularSet noPoints;
        const std::array<const SingularSet*, 3> singular{&noPoints, &noPoints, &noPoints};
        auto generalized = std::make_unique<MinutiaSet>();
        SingularSet generalizedPoints;
        const std::int32_t base = GeneralizeTemplate(samples, singular, 0, *generalized, generalizedPoints);

        if (c.refused) {
            EXPECT_EQ(asCandidate.score, -1) << c.name;
            EXPECT_TRUE(SameSet(*asCandidate.candidate, *bad)) << c.name;
            EXPECT_EQ(asProbe.score, -1) << c.name;
            EXPECT_EQ(referenceScore, -1) << c.name;
            EXPECT_TRUE(SameSet(*referenceCandidate, *bad)) << c.name;
            EXPECT_EQ(base, kNotGeneralized) << c.name;
            EXPECT_EQ(generalized->count, 0) << c.name;
        } else {
            EXPECT_GE(asCandidate.score, 0) << c.name;
            EXPECT_GE(asProbe.score, 0) << c.name;
            EXPECT_EQ(referenceScore, asCandidate.score) << c.name;
            EXPECT_NE(base, kNotGeneralized) << c.name;
        }
    }
}

TEST(MatchFeatures, RequestsWithoutAContextUseTheProcessContext)
{
    const CMatchParamsScope params;
    const auto probe = RandomSet(3, 30);
    EXPECT_EQ(Compare(*probe, *probe, nullptr).score, -1);
    CreateProcessMatchContext();
    const std::int32_t shared = Compare(*probe, *probe, nullptr).score;
    FreeProcessMatchContext();
    const auto context = NewContext();
    EXPECT_EQ(shared, Compare(*probe, *probe, context.get()).score);
    EXPECT_GT(shared, 0);
    EXPECT_EQ(Compare(*probe, *probe, nullptr).score, -1);
}

TEST(MatchFeatures, AProbeWithFewerThanTwoMinutiaeScoresZero)
{
    const CMatchParamsScope params;
    const auto context = NewContext();
    const auto candidate = RandomSet(4, 30);
    for (const std::int32_t count : {0, 1})
        for (const std::int32_t threshold : {0, 1, 60}) {
            auto probe = CopyOf(*candidate);
            probe->count = count;
            Ask ask;
            ask.threshold = threshold;
            EXPECT_EQ(Compare(*probe, *candidate, context.get(), ask).score, 0) << count << " " << threshold;
        }
}

TEST(MatchFeatures, SelfMatchWeighsEachSegmentWithItsCopyAtTwelveAndTurnsByTwo)
{
    const CMatchParamsScope params;
    const auto set = RandomSet(5, 40, 300, 300, 20);
    const MatchSettings settings = MatchSettingsFrom(CurrentAlgorithmParams());

    // The candidate holds each pair once (first index below second), so the probe segments
    // in that order meet their own copy, with no length, angle or deviation difference.
    const auto context = NewContext();
    auto candidate = CopyOf(*set);
    PrepareProbe(context->probe, *set, nullptr, 360, settings);
    PrepareCandidate(context->candidate, *candidate, nullptr, context->probe, settings);
    ASSERT_GE(PairSegments(*context, *set, *candidate, settings), 0);
    int copies = 0;
    for (int pu = 0; pu < context->probe.segmentCount; ++pu) {
        const MatchSegment& u = context->probe.segments[static_cast<std::size_t>(pu)];
        if (u.first > u.second || u.length <= settings.minSegmentLength)
            continue;
        bool metCopy = false;
        for (int i = 0; i < context->matches.Size(); ++i) {
            const SegmentMatch& m = context->matches[i];
            const MatchSegment& v = context->candidate.segments[m.candidate];
            metCopy |= m.probe == pu && v.first == u.first && v.second == u.second && m.weight == 12;
        }
        EXPECT_TRUE(metCopy) << "probe segment " << u.first << "-" << u.second;
        ++copies;
    }
    ASSERT_GT(copies, 0);

    // All votes fall into bin 0; the smoothing spreads them over bins 0..5, whose centroid in
    // the extended row is 12.5, truncated to 12: a rotation of 2.
    Ask extended;
    extended.size = kExtendedRequestSize;
    Outcome out = Compare(*set, *set, context.get(), extended);
    EXPECT_GT(out.score, 600);
    EXPECT_EQ(out.request.rotationFound, 2);
    ASSERT_GT(out.request.pairCount, 30);
    for (const auto& [p, c] : Pairs(out.request))
        EXPECT_EQ(p, c);
    EXPECT_EQ(Pairs(out.request).size(), static_cast<std::size_t>(out.request.pairCount));
    // The candidate ends aligned onto the probe, in degrees.
    for (int i = 0; i < set->count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_LT(std::abs(out.candidate->x[k] - set->x[k]), 13);
        EXPECT_LT(std::abs(out.candidate->y[k] - set->y[k]), 13);
        EXPECT_LE(AngleDifference(out.candidate->angle[k], set->angle[k]), 4);
    }
}

TEST(MatchFeatures, APlainRequestLeavesTheCandidateInByteAngles)
{
    const CMatchParamsScope params;
    const auto context = NewContext();
    const auto set = RandomSet(6, 40);
    Outcome out = Compare(*set, *set, context.get());
    ASSERT_GT(out.score, 0);
    for (int i = 0; i < set->count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(out.candidate->angle[k], (set->angle[k] * 70834 / 100000 + 2) % 256);
    }
}

TEST(MatchFeatures, TheAllowedRotationBoundsTheRotationFound)
{
    const CMatchParamsScope params;
    const auto context = NewContext();
    const auto probe = RandomSet(7, 45, 300, 300, 20);
    for (const int degrees : {0, 30, 90, 180, 270, 330}) {
        const auto turned = TurnedCopy(*probe, degrees, 150, 150, 20, -10);
        // Turning the candidate back onto the probe.
        const int expected = (256 - degrees * 70834 / 100000) % 256;
        Ask any;
        any.size = kExtendedRequestSize;
        Outcome free = Compare(*probe, *turned, context.get(), any);
        EXPECT_LE(CircleDistance(free.request.rotationFound, expected), 3) << degrees;
        EXPECT_GE(free.score, 200) << degrees;

        Ask narrow = any;
        narrow.rotation = 30; // byte angles below 21 either way
        Outcome bounded = Compare(*probe, *turned, context.get(), narrow);
        const bool within = degrees <= 30 || degrees >= 330;
        EXPECT_EQ(CircleDistance(bounded.request.rotationFound, expected) <= 3, within) << degrees;
        if (!within) {
            EXPECT_LT(bounded.score, 60) << degrees;
        }
    }
}

TEST(MatchFeatures, SmallAllowedRotationsWeighByTheSingleCores)
{
    const CMatchParamsScope params;
    const auto context = NewContext();
    const auto probe = RandomSet(8, 40);
    const auto candidate = TurnedCopy(*probe, 4, 150, 150, 3, 2);
    const SingularSet probeCore = OneCore(150, 140, 90);
    SingularSet twoCores = OneCore(150, 140, 90);
    twoCores.count = 2;
    twoCores.x[1] = 60;
    twoCores.y[1] = 60;
    twoCores.type[1] = kCore;
    SingularSet coreAndDelta = OneCore(20, 20, 90);
    coreAndDelta.count = 2;
    coreAndDelta.x[1] = 150;
    coreAndDelta.y[1] = 140;
    coreAndDelta.type[1] = kDelta;
    struct Case {
        const char* name;
        SingularSet probeSide;
        SingularSet candidateSide;
        bool weighs;
        bool lowers; // the core distances disagree, so the weighing lowers the score
    };
    const Case cases[] = {
        {"cores agree", probeCore, OneCore(153, 142, 95), true, false},
        {"candidate core elsewhere", probeCore, OneCore(20, 20, 90), true, true},
        {"a delta beside the candidate's core", probeCore, coreAndDelta, true, true},
        {"core directions 25 degrees apart", probeCore, OneCore(20, 20, 115), false, false},
        {"two cores in the candidate", probeCore, twoCores, false, false},
        {"two cores in the probe", twoCores, OneCore(20, 20, 90), false, false},
    };
    for (const Case& c : cases) {
        Ask ask;
        ask.probeSingular = &c.probeSide;
        ask.candidateSingular = &c.candidateSide;
        ask.rotation = 32;
        const std::int32_t off = Compare(*probe, *candidate, context.get(), ask).score;
        ask.rotation = 31;
        const std::int32_t on = Compare(*probe, *candidate, context.get(), ask).score;
        EXPECT_GT(off, 100) << c.name;
        if (c.weighs && c.lowers) {
            EXPECT_LT(on, off) << c.name;
        } else {
            EXPECT_EQ(on, off) << c.name;
        }
    }
}

TEST(MatchFeatures, ReusingThePreparedProbeGivesTheResultsOfPreparingItAgain)
{
    const CMatchParamsScope params;
    const auto probe = RandomSet(9, 40);
    const SingularSet core = OneCore(150, 150, 80);
    std::vector<std::unique_ptr<MinutiaSet>> candidates;
    candidates.push_back(TurnedCopy(*probe, 10, 150, 150, 5, 5));
    candidates.push_back(RandomSet(10, 35));
    candidates.push_back(TurnedCopy(*probe, 350, 100, 100, -20, 7));
    candidates.push_back(RandomSet(11, 50));
    for (const std::int32_t rotation : {360, 20}) {
        const auto reused = NewContext();
        const auto fresh = NewContext();
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            Ask ask;
            ask.size = kExtendedRequestSize;
            ask.rotation = rotation;
            ask.probeSingular = &core;
            ask.candidateSingular = &core;
            Outcome expected = Compare(*probe, *candidates[i], fresh.get(), ask);
            // Another probe prepared on the fresh context in between changes nothing for the other.
            Compare(*candidates[1], *probe, fresh.get(), ask);
            ask.mode = i == 0 ? kPrepareProbe : kReuseProbe;
            Outcome got = Compare(*probe, *candidates[i], reused.get(), ask);
            EXPECT_EQ(got.score, expected.score) << i;
            EXPECT_TRUE(SameSet(*got.candidate, *expected.candidate)) << i;
            EXPECT_EQ(Pairs(got.request), Pairs(expected.request)) << i;
            EXPECT_EQ(got.request.shiftX, expected.request.shiftX) << i;
        }
    }
}

TEST(MatchFeatures, SymmetricMatchingAveragesBothDirectionsAndKeepsBothSets)
{
    const auto probe = RandomSet(12, 40);
    auto candidate = TurnedCopy(*probe, 15, 150, 150, 10, 0);
    candidate->count = 28; // fewer minutiae: the two directions differ
    const auto context = NewContext();
    std::int32_t forward = 0, reverse = 0;
    Outcome oneWayExtended;
    {
        const CMatchParamsScope oneWay([](AlgorithmParams& p) { p.matcherMode = 1; });
        forward = Compare(*probe, *candidate, context.get()).score;
        reverse = Compare(*candidate, *probe, context.get()).score;
        Ask extended;
        extended.size = kExtendedRequestSize;
        oneWayExtended = Compare(*probe, *candidate, context.get(), extended);
    }
    ASSERT_NE(forward, reverse);
    const CMatchParamsScope symmetric([](AlgorithmParams& p) { p.matcherMode = 0; });
    MatchRequest request;
    const auto probeBefore = CopyOf(*probe);
    const auto candidateBefore = CopyOf(*candidate);
    request.probe = probe.get();
    request.candidate = candidate.get();
    request.context = context.get();
    request.mode = kReuseProbe;
    EXPECT_EQ(MatchFeatures(request, nullptr, nullptr), (forward + reverse) / 2);
    EXPECT_TRUE(SameSet(*probe, *probeBefore));
    EXPECT_TRUE(SameSet(*candidate, *candidateBefore));
    EXPECT_EQ(request.mode, kReuseProbe);
    EXPECT_EQ(request.candidate, candidate.get());

    // An extended request runs one way: its caller wants the candidate aligned.
    Ask extended;
    extended.size = kExtendedRequestSize;
    Outcome out = Compare(*probe, *candidate, context.get(), extended);
    EXPECT_EQ(out.score, oneWayExtended.score);
    EXPECT_TRUE(SameSet(*out.candidate, *oneWayExtended.candidate));
}

TEST(MatchFeatures, CoincidingStacksFormOneGroupThatCountsEverySegment)
{
    const CMatchParamsScope params;
    const auto context = NewContext();
    // 144 probe segments from the first stack to the second each meet all 144 candidate
    // segments at weight 12: one group of 20736 matches, counting each probe segment's best
    // once. The 144 reversed probe segments meet nothing, so F = 144 x 12 normalized by 288.
    const auto stacks = TwoStacks(12);
    Ask extended;
    extended.size = kExtendedRequestSize;
    Outcome out = Compare(*stacks, *stacks, context.get(), extended);
    EXPECT_EQ(out.score, 144 * 12 * 200 / 288);
    // 288 different minutia pairs are verified; the list keeps the first 255, each once.
    EXPECT_EQ(out.request.pairCount, kMaxMatchedPairs);
    EXPECT_EQ(Pairs(out.request).size(), static_cast<std::size_t>(kMaxMatchedPairs));
}

TEST(MatchFeatures, ListsGrowFromTinyCapacitiesWithTheSameResults)
{
    const CMatchParamsScope params;
    const auto roomy = NewContext();
    const auto tiny = NewContext(1, 1);
    const auto empty = NewContext(0, 0);
    ASSERT_TRUE(roomy && tiny && empty);
    const auto stacks = TwoStacks(10);
    const auto probe = RandomSet(13, 60);
    const auto turned = TurnedCopy(*probe, 20, 150, 150);
    const std::pair<const MinutiaSet*, const MinutiaSet*> comparisons[] = {
        {stacks.get(), stacks.get()}, {probe.get(), turned.get()}, {probe.get(), probe.get()}};
    for (const auto& [p, c] : comparisons) {
        Ask ask;
        ask.size = kExtendedRequestSize;
        Outcome expected = Compare(*p, *c, roomy.get(), ask);
        for (MatchContext* small : {tiny.get(), empty.get()}) {
            Outcome got = Compare(*p, *c, small, ask);
            EXPECT_EQ(got.score, expected.score);
            EXPECT_TRUE(SameSet(*got.candidate, *expected.candidate));
            EXPECT_EQ(Pairs(got.request), Pairs(expected.request));
        }
    }
    EXPECT_GT(tiny->matches.Capacity(), 10000);
    EXPECT_EQ((tiny->matches.Capacity() - 1) % kListGrowth, 0);
    EXPECT_EQ((tiny->consistent.Capacity() - 1) % kListGrowth, 0);
}

TEST(MatchFeatures, PairsWhoseIndexDoesNotFitAByteAreLeftOut)
{
    const CMatchParamsScope params;
    const auto context = NewContext();
    // 260 coinciding minutiae far from a small print form no segment; the print's minutiae come
    // after them (indices 260..) or before them (indices 0..).
    const auto print = RandomSet(14, 30, 300, 300, 20, false);
    std::vector<DrawnMinutia> stack(260, DrawnMinutia{900, 900, 0, 0});
    std::vector<DrawnMinutia> drawn;
    for (int i = 0; i < print->count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        drawn.push_back({print->x[k], print->y[k], print->angle[k], print->deviation[k]});
    }
    std::vector<DrawnMinutia> stackFirst = stack;
    stackFirst.insert(stackFirst.end(), drawn.begin(), drawn.end());
    std::vector<DrawnMinutia> printFirst = drawn;
    printFirst.insert(printFirst.end(), stack.begin(), stack.end());

    Ask extended;
    extended.size = kExtendedRequestSize;
    const auto high = SetOf(stackFirst);
    Outcome late = Compare(*high, *high, context.get(), extended);
    EXPECT_GT(late.score, 0);
    EXPECT_EQ(late.request.pairCount, 0);
    const auto low = SetOf(printFirst);
    Outcome early = Compare(*low, *low, context.get(), extended);
    EXPECT_EQ(early.score, late.score);
    EXPECT_GT(early.request.pairCount, 20);
}

TEST(MatchFeatures, OutOfRangeLengthsNeverFormSegments)
{
    const CMatchParamsScope params([](AlgorithmParams& p) {
        p.matcherMode = -1;
        p.maxSegmentLength = 20000;
    });
    const auto context = NewContext();
    Ask ask;
    ask.threshold = 1;
    // 5000 apart: one segment pair, enough to go on and turn the candidate about its pivot.
    const auto near = SetOf({{1000, 1000, 0, 0}, {6000, 1000, 90, 0}});
    Outcome turned = Compare(*near, *near, context.get(), ask);
    EXPECT_NE(turned.candidate->y[0], 1000);
    // 9000 apart: the distance is out of range (8193), which is never a segment's length, so the
    // comparison stops before any rotation.
    const auto far = SetOf({{1000, 1000, 0, 0}, {10000, 1000, 90, 0}});
    Outcome stopped = Compare(*far, *far, context.get(), ask);
    EXPECT_EQ(stopped.score, 0);
    EXPECT_EQ(stopped.candidate->y[0], 1000);
    EXPECT_EQ(stopped.candidate->x[1], 10000);
}

TEST(MatchFeatures, AGrowableListKeepsItsEntriesInOrder)
{
    CGrowableList<std::int32_t> list;
    ASSERT_TRUE(list.Reserve(3));
    for (std::int32_t i = 0; i < 20000; ++i)
        ASSERT_TRUE(list.Append(i * 7));
    EXPECT_EQ(list.Size(), 20000);
    EXPECT_EQ((list.Capacity() - 3) % kListGrowth, 0);
    for (std::int32_t i = 0; i < 20000; ++i)
        ASSERT_EQ(list[i], i * 7);
    list.Clear();
    EXPECT_EQ(list.Size(), 0);
}

// The rotation's tables are built by the compiler; they must be the C library's values.
TEST(MatchTrigTables, AreSineAndCosineOfEachDegreeRoundedHalfAwayFromZero)
{
    const TrigTables& tables = MatchTrigTables();
    for (int degree = 0; degree < 360; ++degree) {
        const double radians = degree * M_PI / 180.0;
        const auto at = static_cast<std::size_t>(degree);
        ASSERT_EQ(tables.sine[at], std::lround(std::sin(radians) * kTrigScale)) << degree;
        ASSERT_EQ(tables.cosine[at], std::lround(std::cos(radians) * kTrigScale)) << degree;
    }
}

TEST(MatchGeometry, ByteDirectionIsTheByteAngleOfTheVectorAngleEverywhere)
{
    // Every vector near the origin (all four quadrants and both axes), then lengths where the
    // halving into the table takes 1..21 steps.
    for (std::int32_t dx = -260; dx <= 260; ++dx)
        for (std::int32_t dy = -260; dy <= 260; ++dy)
            ASSERT_EQ(ByteDirection(7, -3, 7 + dx, -3 + dy), ByteAngle(VectorAngle(7, -3, 7 + dx, -3 + dy))) << dx << " " << dy;
    for (std::int32_t scale = 1; scale <= (1 << 21); scale *= 2)
        for (std::int32_t dx = -49; dx <= 49; ++dx)
            for (const std::int32_t dy : {-49, -31, -1, 0, 1, 17, 49}) {
                const std::int32_t bx = dx * scale + dx % 7;
                const std::int32_t by = dy * scale - dy % 5;
                ASSERT_EQ(ByteDirection(0, 0, bx, by), ByteAngle(VectorAngle(0, 0, bx, by))) << bx << " " << by;
            }
}

} // namespace
