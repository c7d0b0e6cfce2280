// The parallel identification against the one-by-one one on a gallery of real prints.

#include "RecordTestFixture.h"

#include "../match/MatchTestSets.h"
#include "db/MatchList.h"
#include "match/Thresholds.h"

namespace {

class SearchGalleryTest : public RecordTest {};

LORVANE_RECORD_TEST_ENGINES(SearchGalleryTest);

void LoadPrint(CFingerSample& sample, const FeatureSet& features)
{
    CFeatureBlobs blobs;
    blobs.stored = {WriteMinutiaBlob(features.minutiae), WriteSingularBlob(features.singular), features.singular.g};
    ASSERT_TRUE(sample.Load(&blobs, 1));
}

TEST_P(SearchGalleryTest, ParallelIdentifyEqualsSequential)
{
    static const std::vector<RealPrint> prints = RealPrints("fvc2002-db1b");
    if (prints.empty())
        GTEST_SKIP() << "fvc2002-db1b is not in the shared data folder";
    const CMatchParamsScope defaults;
    // Impressions 1 to 6 of every finger are stored, the other ones are the probes.
    const int perid = AddPersonNamed(QStringLiteral("Gallery"));
    std::vector<const RealPrint*> probes;
    for (const RealPrint& print : prints) {
        if (print.name.back() >= '7') {
            probes.push_back(&print);
            continue;
        }
        CFingerSample sample;
        LoadPrint(sample, print.features);
        AddFingerprintOf(perid, sample);
    }
    int matches = 0;
    for (const bool fullSearch : {true, false}) {
        for (const RealPrint* print : probes) {
            SCOPED_TRACE(print->name + (fullSearch ? " full" : " first match"));
            CFingerSample probe;
            LoadPrint(probe, print->features);
            SearchSettings search;
            search.fullSearch = fullSearch;
            search.threads = 1;
            db.SetSearchSettings(search);
            MatchList sequential;
            ASSERT_EQ(db.Identify(probe, sequential, 0, 0), 0);
            search.threads = 2;
            search.candidatesPerBatch = 5;
            db.SetSearchSettings(search);
            MatchList parallel;
            ASSERT_EQ(db.Identify(probe, parallel, 0, 0), 0);
            EXPECT_EQ(parallel.FPID, sequential.FPID);
            EXPECT_EQ(parallel.similarity, sequential.similarity);
            EXPECT_EQ(parallel.best, sequential.best);
            matches += sequential.count;
        }
    }
    EXPECT_GT(matches, 0) << "no probe found its finger: the comparison proves nothing";
}

} // namespace
