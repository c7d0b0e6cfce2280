// A snapshot of the engine's settings keeps a worker's extraction and matching as they were
// when it was taken, whatever the settings are changed to meanwhile.

#include "extract/AlgorithmParams.h"
#include "extract/FeatureBlob.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"
#include "match/MatchFeatures.h"

#include "TestData.h"

#include <gtest/gtest.h>

namespace {

class EngineSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = SharedDataSet("fvc2002-db1b");
        if (m_folder.empty())
            GTEST_SKIP() << "fvc2002-db1b is not present";
        GetAlgorithmParams(m_savedParams);
        m_savedSample = CurrentSampleSettings();
        CreateProcessMatchContext();
    }
    void TearDown() override
    {
        SetAlgorithmParams(m_savedParams);
        SetSampleSettings(m_savedSample);
        FreeProcessMatchContext();
    }

    // Extraction overwrites the image with its ridges, so every extraction loads it afresh.
    CGIA Print(const std::string& name) const
    {
        CGIA image;
        LoadImageFile((m_folder / name).string(), image);
        EXPECT_FALSE(image.IsEmpty()) << name;
        return image;
    }

    // The features as stored: equal blobs mean equal extractions.
    static Blob Stored(const CFingerSample& sample)
    {
        Blob blob = WriteMinutiaBlob(sample.Minutiae());
        const Blob singular = WriteSingularBlob(sample.Singular());
        blob.insert(blob.end(), singular.begin(), singular.end());
        return blob;
    }

    std::filesystem::path m_folder;
    AlgorithmParams m_savedParams;
    SampleSettings m_savedSample;
};

// What a worker holding a snapshot computes from two impressions of one finger.
struct WorkerResult {
    Blob probe;
    Blob candidate;
    std::int32_t similarity = -1;
};

} // namespace

TEST_F(EngineSettingsTest, SnapshotKeepsExtractionAndMatchingWhileSettingsAreApplied)
{
    const EngineSettings snapshot = CurrentEngineSettings();
    const auto work = [&](const EngineSettings* engine) {
        CFingerSample probe;
        CFingerSample candidate;
        CGIA first = Print("101_1.tif");
        CGIA second = Print("101_2.tif");
        WorkerResult result;
        if (engine != nullptr) {
            EXPECT_TRUE(probe.Extract(first, kSourceFile, *engine));
            EXPECT_TRUE(candidate.Extract(second, kSourceFile, *engine));
        } else {
            EXPECT_TRUE(probe.Extract(first, kSourceFile));
            EXPECT_TRUE(candidate.Extract(second, kSourceFile));
        }
        result.probe = Stored(probe);
        result.candidate = Stored(candidate);
        result.similarity = engine != nullptr ? probe.Match(candidate, 360, *engine) : probe.Match(candidate, 360);
        return result;
    };
    const WorkerResult before = work(&snapshot);
    // The snapshot of the default settings is what the process-wide accessors give.
    const WorkerResult current = work(nullptr);
    EXPECT_EQ(current.probe, before.probe);
    EXPECT_EQ(current.similarity, before.similarity);
    ASSERT_GT(before.similarity, 0);

    // Another thread applies the settings: quality and speed ends of the sliders, other
    // storing and line ratios, a tuning value outside the modes.
    ApplyAlgorithmChoices(0.8f, 1.0f, 1.0f, 1.3f, 0, 3, 0, 3);
    AlgorithmParams changed;
    GetAlgorithmParams(changed);
    changed.lengthTolerance = 5;
    SetAlgorithmParams(changed);

    const WorkerResult after = work(&snapshot);
    EXPECT_EQ(after.probe, before.probe);
    EXPECT_EQ(after.candidate, before.candidate);
    EXPECT_EQ(after.similarity, before.similarity);
    // ... while the settings did change what the process-wide ones give.
    const WorkerResult now = work(nullptr);
    EXPECT_NE(now.probe, before.probe);
    EXPECT_NE(now.similarity, before.similarity);
}
