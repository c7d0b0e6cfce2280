#include "ErrorRates.h"
#include "Evaluation.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

TEST(ErrorRates, SeparatedScoresHaveNoErrors)
{
    const ErrorRates r = ComputeErrorRates({80, 90, 100}, {0, 5, 10, 20});
    EXPECT_EQ(r.eer, 0);
    EXPECT_EQ(r.fmr100, 0);
    EXPECT_EQ(r.fmr1000, 0);
    EXPECT_EQ(r.zeroFmr, 0);
}

TEST(ErrorRates, OverlappingScores)
{
    // Genuine 10, 20, 30, 40 and impostor 0, 15, 25, 35: at threshold 25 both rates are 1/2.
    const ErrorRates r = ComputeErrorRates({10, 20, 30, 40}, {0, 15, 25, 35});
    EXPECT_DOUBLE_EQ(r.eer, 0.5);
    // Only thresholds above 35 accept no impostor; 40 then still accepts one genuine pair.
    EXPECT_DOUBLE_EQ(r.fmr100, 0.75);
    EXPECT_DOUBLE_EQ(r.fmr1000, 0.75);
    EXPECT_DOUBLE_EQ(r.zeroFmr, 0.75);
}

TEST(ErrorRates, RatesAtOneThreshold)
{
    // A pair is accepted at t when its score is at least t.
    struct Case {
        std::int32_t threshold;
        double fmr, fnmr;
    };
    const std::vector<std::int32_t> genuine{10, 20, 30, 40}, impostor{0, 15, 25, 35};
    for (const Case& c : {Case{0, 1.0, 0.0}, Case{15, 0.75, 0.25}, Case{16, 0.5, 0.25}, Case{30, 0.25, 0.5},
                          Case{36, 0.0, 0.75}, Case{41, 0.0, 1.0}}) {
        const ErrorRatesAt r = ComputeErrorRatesAt(genuine, impostor, c.threshold);
        EXPECT_DOUBLE_EQ(r.fmr, c.fmr) << c.threshold;
        EXPECT_DOUBLE_EQ(r.fnmr, c.fnmr) << c.threshold;
    }
    const ErrorRatesAt none = ComputeErrorRatesAt({}, {}, 60);
    EXPECT_EQ(none.fmr, 0);
    EXPECT_EQ(none.fnmr, 0);
}

TEST(Evaluation, ExtractionAndScoresAreTheSameOnOneThreadAndOnSeveral)
{
    const auto folder = SharedDataSet("fvc2002-db1b");
    if (folder.empty())
        GTEST_SKIP() << "the shared image sets are absent";
    std::vector<EvaluationImage> all = FindEvaluationImages(folder.string());
    all.resize(std::min<std::size_t>(all.size(), 24)); // three fingers
    const auto fresh = [&] {
        std::vector<EvaluationImage> images(all.size());
        for (std::size_t k = 0; k < all.size(); ++k) {
            images[k].path = all[k].path;
            images[k].finger = all[k].finger;
            images[k].impression = all[k].impression;
        }
        return images;
    };
    const EngineSettings engine = CurrentEngineSettings();
    std::vector<EvaluationImage> serial = fresh();
    ExtractImages(serial, engine, 1);
    std::vector<EvaluationPair> serialPairs = EvaluationPairs(serial, true);
    ASSERT_TRUE(ScorePairs(serial, serialPairs, engine, 1));
    for (const std::int32_t threads : {2, 3, 7}) {
        std::vector<EvaluationImage> parallel = fresh();
        ExtractImages(parallel, engine, threads);
        for (std::size_t k = 0; k < serial.size(); ++k) {
            ASSERT_TRUE(serial[k].features && parallel[k].features) << serial[k].path;
            const MinutiaSet& a = serial[k].features->minutiae;
            const MinutiaSet& b = parallel[k].features->minutiae;
            // The used entries: those beyond the count keep whatever the sample held before.
            const auto used = [](const std::array<std::int32_t, kMaxMinutiae>& v, std::int32_t n) {
                return std::vector<std::int32_t>(v.begin(), v.begin() + n);
            };
            ASSERT_EQ(a.count, b.count) << serial[k].path << " on " << threads << " threads";
            EXPECT_TRUE(used(a.x, a.count) == used(b.x, b.count) &&
                        used(a.y, a.count) == used(b.y, b.count) &&
                        used(a.angle, a.count) == used(b.angle, b.count) &&
                        used(a.deviation, a.count) == used(b.deviation, b.count) &&
                        a.gridSize == b.gridSize && a.grid == b.grid)
                << serial[k].path << " on " << threads << " threads";
            EXPECT_EQ(serial[k].features->singular.g, parallel[k].features->singular.g);
            EXPECT_EQ(serial[k].features->singular.count, parallel[k].features->singular.count);
        }
        std::vector<EvaluationPair> pairs = EvaluationPairs(parallel, true);
        ASSERT_TRUE(ScorePairs(parallel, pairs, engine, threads));
        ASSERT_EQ(pairs.size(), serialPairs.size());
        for (std::size_t k = 0; k < pairs.size(); ++k)
            ASSERT_EQ(pairs[k].score, serialPairs[k].score) << k << " on " << threads << " threads";
    }
}

TEST(Evaluation, NamesAndPairsFollowTheCompetitionProtocol)
{
    CTempDir dir;
    for (const char* name : {"102_2.tif", "101_1.tif", "101_2.tif", "101_3.tif", "102_1.tif", "103_1.tif",
                             "notes.txt", "x.tif", "104_a.tif", "_2.tif"})
        std::ofstream(dir / name) << "x";
    const std::vector<EvaluationImage> images = FindEvaluationImages(dir.Path().string());
    ASSERT_EQ(images.size(), 6u);
    EXPECT_EQ(images[0].finger, "101");
    EXPECT_EQ(images[4].finger, "102");
    EXPECT_EQ(images[4].impression, 2);

    int genuine = 0, impostor = 0;
    for (const EvaluationPair& p : EvaluationPairs(images, false)) {
        (p.genuine ? genuine : impostor)++;
        if (!p.genuine) { // first impressions only
            EXPECT_TRUE(images[p.probe].impression == 1 && images[p.candidate].impression == 1);
        }
    }
    EXPECT_EQ(genuine, 8);  // 3 x 2 of finger 101, 2 x 1 of finger 102, both directions
    EXPECT_EQ(impostor, 6); // three first impressions, both directions
    impostor = 0;
    for (const EvaluationPair& p : EvaluationPairs(images, true))
        impostor += p.genuine ? 0 : 1;
    EXPECT_EQ(impostor, 30 - 8);
}
