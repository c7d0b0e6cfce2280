#include "ErrorRates.h"
#include "Evaluation.h"

#include "TestData.h"

#include <gtest/gtest.h>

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
