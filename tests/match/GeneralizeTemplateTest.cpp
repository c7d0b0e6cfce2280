#include "match/GeneralizeTemplate.h"

#include "extract/AlgorithmParams.h"
#include "extract/ExtractFeatures.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "match/GeneralizeOutput.h"
#include "match/MatchFeatures.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

struct Point {
    std::int32_t x, y, angle, deviation;
};
using Points = std::vector<Point>;

// Scattered minutiae, no two within 25 pixels on both axes (so none can stand in for another),
// from a fixed-rule generator so every standard library gives the same sets.
Points Scatter(std::uint32_t seed, std::int32_t n, std::int32_t side, const Points& avoid = {})
{
    std::uint32_t state = seed;
    auto next = [&state](std::int32_t range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::int32_t>((state >> 8) % static_cast<std::uint32_t>(range));
    };
    auto apart = [](const Points& points, std::int32_t x, std::int32_t y) {
        for (const Point& p : points)
            if (std::abs(p.x - x) < 25 && std::abs(p.y - y) < 25)
                return false;
        return true;
    };
    Points points;
    while (static_cast<std::int32_t>(points.size()) < n) {
        const Point p{40 + next(side), 40 + next(side), next(360), next(40)};
        if (apart(points, p.x, p.y) && apart(avoid, p.x, p.y))
            points.push_back(p);
    }
    return points;
}

Points Join(std::initializer_list<const Points*> parts)
{
    Points all;
    for (const Points* part : parts)
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

bool Near(const Points& points, std::int32_t x, std::int32_t y, std::int32_t within)
{
    for (const Point& p : points)
        if (std::abs(p.x - x) <= within && std::abs(p.y - y) <= within)
            return true;
    return false;
}

struct Sample {
    std::unique_ptr<MinutiaSet> minutiae = std::make_unique<MinutiaSet>();
    std::unique_ptr<SingularSet> singular = std::make_unique<SingularSet>();
};

struct Triple {
    std::array<Sample, 3> samples;
    std::array<const MinutiaSet*, 3> Sets() const
    {
        return {samples[0].minutiae.get(), samples[1].minutiae.get(), samples[2].minutiae.get()};
    }
    std::array<const SingularSet*, 3> Singular() const
    {
        return {samples[0].singular.get(), samples[1].singular.get(), samples[2].singular.get()};
    }
    const MinutiaSet& Set(std::int32_t s) const { return *samples[static_cast<std::size_t>(s)].minutiae; }
};

void Fill(MinutiaSet& set, const Points& points, std::uint8_t gridCode)
{
    set.count = static_cast<std::int32_t>(points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        set.x[k] = points[k].x;
        set.y[k] = points[k].y;
        set.angle[k] = points[k].angle;
        set.deviation[k] = points[k].deviation;
    }
    set.gridSize = 20;
    for (std::size_t r = 0; r < kGridSide; ++r)
        for (std::size_t c = 0; c < kGridSide; ++c)
            set.grid[r][c] = r < 20 && c < 20 ? gridCode : kOrientationBackground;
}

void Mark(SingularSet& singular, std::uint8_t g)
{
    singular.g = g;
    singular.count = 1;
    singular.x[0] = 150;
    singular.y[0] = 160;
    singular.angle[0] = 270;
    singular.type[0] = kCore;
}

// Sample s gets the points of samples[s], grid code 10 (s + 1) and density 10 + s.
Triple MakeTriple(const std::array<Points, 3>& samples)
{
    Triple triple;
    for (std::size_t s = 0; s < 3; ++s) {
        Fill(*triple.samples[s].minutiae, samples[s], static_cast<std::uint8_t>(10 * (s + 1)));
        Mark(*triple.samples[s].singular, static_cast<std::uint8_t>(10 + s));
    }
    return triple;
}

Triple CopyOf(const Triple& triple)
{
    Triple copy;
    for (std::size_t s = 0; s < 3; ++s) {
        *copy.samples[s].minutiae = *triple.samples[s].minutiae;
        *copy.samples[s].singular = *triple.samples[s].singular;
    }
    return copy;
}

bool SameSet(const MinutiaSet& a, const MinutiaSet& b)
{
    return a.count == b.count && a.x == b.x && a.y == b.y && a.angle == b.angle && a.deviation == b.deviation &&
           a.gridSize == b.gridSize && a.grid == b.grid;
}

bool SameSingular(const SingularSet& a, const SingularSet& b)
{
    return a.g == b.g && a.count == b.count && a.x == b.x && a.y == b.y && a.angle == b.angle && a.type == b.type;
}

bool SameTriple(const Triple& a, const Triple& b)
{
    for (std::size_t s = 0; s < 3; ++s)
        if (!SameSet(*a.samples[s].minutiae, *b.samples[s].minutiae) ||
            !SameSingular(*a.samples[s].singular, *b.samples[s].singular))
            return false;
    return true;
}

// One extended match on a copy of the candidate, the way the generalization runs it.
std::int32_t MatchCopy(const MinutiaSet& probe, const MinutiaSet& candidate, std::int32_t threshold,
                       MatchRequest& request, MinutiaSet& aligned)
{
    aligned = candidate;
    MatchContext* context = CreateMatchContext();
    request.size = kExtendedRequestSize;
    request.probe = &probe;
    request.candidate = &aligned;
    request.rotation = 360;
    request.threshold = threshold;
    request.context = context;
    const std::int32_t similarity = MatchFeatures(request, nullptr, nullptr);
    FreeMatchContext(context);
    return similarity;
}

// The similarities of the six matches in the order the generalization runs them.
std::array<std::int32_t, 6> DirectedScores(const Triple& triple, std::int32_t threshold)
{
    constexpr std::array<std::array<std::int32_t, 2>, 6> kOrder{{{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}}};
    std::array<std::int32_t, 6> scores{};
    auto aligned = std::make_unique<MinutiaSet>();
    for (std::size_t k = 0; k < kOrder.size(); ++k) {
        MatchRequest request;
        scores[k] = MatchCopy(triple.Set(kOrder[k][0]), triple.Set(kOrder[k][1]), threshold, request, *aligned);
    }
    return scores;
}

// Samples 1 and 2 share A and B, sample 0 only A; 0 and 2 each have a few minutiae of their
// own (X, Y). Samples 1 and 2 agree on most, and 1 is the first of them: the base.
struct NestedSamples {
    Points a = Scatter(2, 30, 280);
    Points b = Scatter(3, 10, 280, a);
    Points x = Scatter(4, 6, 280, Join({&a, &b}));
    Points y = Scatter(5, 6, 280, Join({&a, &b}));
    Triple triple = MakeTriple({Join({&x, &a}), Join({&a, &b}), Join({&b, &y, &a})});
};

class GeneralizeTemplateTest : public testing::Test {
protected:
    void SetUp() override
    {
        GetAlgorithmParams(m_saved);
        AlgorithmParams params;
        params.extractionMode = 1;
        params.matcherMode = 3;
        SetAlgorithmParams(params);
    }
    void TearDown() override { SetAlgorithmParams(m_saved); }

    // The outputs of an earlier generalization, which a refused one must leave in place.
    void PresetOutputs()
    {
        Fill(*out, Scatter(99, 5, 200), 7);
        Mark(*outSingular, 200);
        *presetOut = *out;
        *presetSingular = *outSingular;
    }
    bool OutputsKept() const { return SameSet(*out, *presetOut) && SameSingular(*outSingular, *presetSingular); }

    std::unique_ptr<MinutiaSet> out = std::make_unique<MinutiaSet>();
    std::unique_ptr<SingularSet> outSingular = std::make_unique<SingularSet>();

private:
    AlgorithmParams m_saved;
    std::unique_ptr<MinutiaSet> presetOut = std::make_unique<MinutiaSet>();
    std::unique_ptr<SingularSet> presetSingular = std::make_unique<SingularSet>();
};

} // namespace

TEST_F(GeneralizeTemplateTest, IdenticalSamplesGiveTheMeansOfTheirMatchedMinutiae)
{
    const Points shared = Scatter(1, 40, 300);
    const Points lonely{{1200, 1200, 45, 3}}; // farther from the others than any segment reaches
    const Points all = Join({&shared, &lonely});
    const Triple triple = MakeTriple({all, all, all});
    const Triple before = CopyOf(triple);

    // Every match is the match of the sample with its own copy: same pairs, same alignment.
    // That alignment is not exact (the rotation comes out as 2 byte-angle units), so each
    // template minutia is the mean of the base's minutia and twice its aligned copy.
    MatchRequest self;
    auto aligned = std::make_unique<MinutiaSet>();
    ASSERT_GE(MatchCopy(triple.Set(0), triple.Set(0), 60, self, *aligned), 60);

    ASSERT_EQ(GeneralizeTemplate(triple.Sets(), triple.Singular(), 60, *out, *outSingular), 0);
    EXPECT_TRUE(SameTriple(triple, before));
    ASSERT_EQ(out->count, self.pairCount);
    EXPECT_GE(out->count, 30);
    const MinutiaSet& sample = triple.Set(0);
    for (std::size_t k = 0; k < self.pairCount; ++k) {
        const std::size_t i = self.probeIndices[k];
        ASSERT_EQ(self.candidateIndices[k], i);
        EXPECT_LT(i, shared.size()); // never the lonely one
        const std::array<std::int32_t, 3> angles{sample.angle[i], aligned->angle[i], aligned->angle[i]};
        EXPECT_EQ(out->x[k], (sample.x[i] + 2 * aligned->x[i]) / 3) << k;
        EXPECT_EQ(out->y[k], (sample.y[i] + 2 * aligned->y[i]) / 3) << k;
        EXPECT_EQ(out->angle[k], CircularMeanAngle(angles)) << k;
        EXPECT_EQ(out->deviation[k], sample.deviation[i]) << k;
    }
    EXPECT_EQ(out->grid, sample.grid);
    EXPECT_EQ(outSingular->g, 10);
}

TEST_F(GeneralizeTemplateTest, TheBaseGivesFrameGridAndSingularPoints)
{
    const NestedSamples nested;
    const Triple& triple = nested.triple;
    ASSERT_EQ(GeneralizeTemplate(triple.Sets(), triple.Singular(), 40, *out, *outSingular), 1);
    EXPECT_EQ(out->gridSize, 20);
    EXPECT_EQ(out->grid, triple.Set(1).grid);
    EXPECT_TRUE(SameSingular(*outSingular, *triple.samples[1].singular));
    // Minutiae of A and B only, near where the base has them (the alignment of the others is
    // good to a few pixels); X and Y, which no other sample has, are left out.
    const Points shared = Join({&nested.a, &nested.b});
    const Points own = Join({&nested.x, &nested.y});
    EXPECT_GE(out->count, 30);
    for (std::size_t k = 0; k < static_cast<std::size_t>(out->count); ++k) {
        EXPECT_TRUE(Near(shared, out->x[k], out->y[k], 12)) << out->x[k] << ',' << out->y[k];
        EXPECT_FALSE(Near(own, out->x[k], out->y[k], 12)) << out->x[k] << ',' << out->y[k];
    }
}

TEST_F(GeneralizeTemplateTest, OneMatchBelowTheThresholdRefusesAndKeepsTheOutputs)
{
    // Sample 0 = K + P + Q, 1 = K + Q, 2 = K + P with fewer Q than P: seen from sample 2, sample
    // 1 lacks the most, so 2 -> 1 is the weakest of the six matches.
    const Points k = Scatter(6, 25, 280);
    const Points p = Scatter(7, 10, 280, k);
    const Points q = Scatter(8, 3, 280, Join({&k, &p}));
    const Triple triple = MakeTriple({Join({&k, &p, &q}), Join({&q, &k}), Join({&k, &p})});
    const std::int32_t twoToOne = DirectedScores(triple, 0)[5];
    ASSERT_GT(twoToOne, 0);
    const std::int32_t threshold = twoToOne + 1;
    const std::array<std::int32_t, 6> scores = DirectedScores(triple, threshold);
    for (std::size_t m = 0; m < 5; ++m)
        ASSERT_GE(scores[m], threshold) << "match " << m;
    ASSERT_LT(scores[5], threshold);

    PresetOutputs();
    EXPECT_EQ(GeneralizeTemplate(triple.Sets(), triple.Singular(), threshold, *out, *outSingular), kNotGeneralized);
    EXPECT_TRUE(OutputsKept());
    // A similarity equal to the threshold is not below it.
    EXPECT_EQ(GeneralizeTemplate(triple.Sets(), triple.Singular(), twoToOne, *out, *outSingular), 0);
}

TEST_F(GeneralizeTemplateTest, MatchesRunOneWayEvenWhenTheMatcherIsSymmetric)
{
    const NestedSamples nested;
    const Triple& triple = nested.triple;
    AlgorithmParams oneWay;
    oneWay.matcherMode = 1;
    SetAlgorithmParams(oneWay);
    ASSERT_EQ(GeneralizeTemplate(triple.Sets(), triple.Singular(), 40, *out, *outSingular), 1);

    AlgorithmParams symmetric;
    symmetric.matcherMode = 0; // mode 1 with symmetric matching
    SetAlgorithmParams(symmetric);
    const AlgorithmParams before = CurrentAlgorithmParams();
    ASSERT_EQ(before.symmetricMatch, 1);
    auto again = std::make_unique<MinutiaSet>();
    SingularSet againSingular;
    EXPECT_EQ(GeneralizeTemplate(triple.Sets(), triple.Singular(), 40, *again, againSingular), 1);
    EXPECT_TRUE(SameSet(*again, *out));
    EXPECT_EQ(CurrentAlgorithmParams(), before);
}

TEST_F(GeneralizeTemplateTest, AnythingButThreeSamplesIsRefused)
{
    const NestedSamples nested;
    const auto sets = nested.triple.Sets();
    const auto singular = nested.triple.Singular();
    const std::array<const MinutiaSet*, 3> missing{sets[0], nullptr, sets[2]};
    const std::array<const SingularSet*, 3> missingSingular{singular[0], singular[1], nullptr};
    PresetOutputs();
    EXPECT_EQ(GeneralizeTemplate(std::span(sets).first(2), std::span(singular).first(2), 0, *out, *outSingular),
              kNotGeneralized);
    EXPECT_EQ(GeneralizeTemplate(sets, std::span(singular).first(2), 0, *out, *outSingular), kNotGeneralized);
    EXPECT_EQ(GeneralizeTemplate(missing, singular, 0, *out, *outSingular), kNotGeneralized);
    EXPECT_EQ(GeneralizeTemplate(sets, missingSingular, 0, *out, *outSingular), kNotGeneralized);
    EXPECT_TRUE(OutputsKept());
}

TEST_F(GeneralizeTemplateTest, MinutiaeFromIndex256OnNeverEnterTheTemplate)
{
    // Pairs name minutiae by byte: of 300 identical minutiae only the first 256 can be paired.
    const Points low = Scatter(9, 256, 620);
    const Points high = Scatter(10, 44, 620, low);
    const Points all = Join({&low, &high});
    const Triple triple = MakeTriple({all, all, all});
    ASSERT_EQ(GeneralizeTemplate(triple.Sets(), triple.Singular(), 0, *out, *outSingular), 0);
    EXPECT_GT(out->count, 0);
    for (std::size_t k = 0; k < static_cast<std::size_t>(out->count); ++k)
        EXPECT_FALSE(Near(high, out->x[k], out->y[k], 12)) << out->x[k] << ',' << out->y[k];
}

namespace {

bool ExtractPrint(const std::filesystem::path& folder, const std::string& name, Sample& sample)
{
    CGIA image;
    LoadImageFile((folder / name).string(), image);
    if (image.IsEmpty())
        return false;
    ExtractFeatures(image.GetWidth(), image.GetHeight(), image.GetRows().data(), 100, *sample.minutiae,
                    *sample.singular);
    return true;
}

} // namespace

TEST_F(GeneralizeTemplateTest, RealPrintsOfOneFingerMergeAndOfThreeFingersDoNot)
{
    const std::filesystem::path folder = SharedDataSet("fvc2002-db1b");
    if (folder.empty())
        GTEST_SKIP() << "fvc2002-db1b is not present";
    Triple same;
    Triple different;
    for (std::size_t s = 0; s < 3; ++s) {
        ASSERT_TRUE(ExtractPrint(folder, "101_" + std::to_string(s + 1) + ".tif", same.samples[s]));
        ASSERT_TRUE(ExtractPrint(folder, std::to_string(101 + s) + "_1.tif", different.samples[s]));
    }
    const Triple before = CopyOf(same);

    const std::int32_t base = GeneralizeTemplate(same.Sets(), same.Singular(), 60, *out, *outSingular);
    ASSERT_GE(base, 0);
    EXPECT_TRUE(SameTriple(same, before));
    const MinutiaSet& baseSet = same.Set(base);
    // Pairs between the two others can add minutiae the base lacks.
    EXPECT_GE(out->count, baseSet.count / 3);
    EXPECT_LE(out->count, 2 * baseSet.count);
    EXPECT_EQ(out->grid, baseSet.grid);
    EXPECT_TRUE(SameSingular(*outSingular, *same.samples[static_cast<std::size_t>(base)].singular));

    PresetOutputs();
    EXPECT_EQ(GeneralizeTemplate(different.Sets(), different.Singular(), 60, *out, *outSingular), kNotGeneralized);
    EXPECT_TRUE(OutputsKept());
}
