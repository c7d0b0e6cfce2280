/*
 * Checks CFingerSample from extraction through copying, storing, loading and matching, then the
 * threshold table that feeds its settings. Most extraction tests draw a synthetic ridge pattern
 * and hold the sample's features against a direct call of the extractor at the scale the ratios
 * should give; the tests that need a real score read shared fingerprint images and are skipped
 * without them. Sample settings, algorithm parameters and the match context are process-wide, so
 * each test that changes them has to put them back, and a context must be created before two valid
 * samples are matched.
 */
#include "extract/AlgorithmParams.h"
#include "extract/ExtractFeatures.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "match/FingerSample.h"
#include "match/MatchFeatures.h"
#include "match/TemplateBinding.h"
#include "match/Thresholds.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>

namespace {

// Draws a gray spiral around the image centre, the same for the same size, so two calls give two
// identical inputs. That matters because extraction may overwrite the image it is given.
CGIA Whorl(int w, int h)
{
    CGIA image;
    image.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Stretching y by 1.2 makes the rings elliptical: ridges lie 9 pixels apart along x
            // but 9 / 1.2 = 7.5 along y.
            const double r = std::hypot(x - w / 2.0, (y - h / 2.0) * 1.2);
            const double a = std::atan2(y - h / 2.0, x - w / 2.0);
            // Adding the angle turns closed rings into a spiral. Where atan2 jumps from pi to -pi
            // the phase changes by exactly one period, so no seam appears. The values run from 28
            // to 228 and fit a byte without clamping.
            image.GetRows()[y][x] = static_cast<std::uint8_t>(128 + 100 * std::cos(2 * std::numbers::pi * r / 9.0 + a));
        }
    return image;
}

// The sample settings for one test, put back afterwards.
class SampleSettingsScope {
public:
    // The initializer list runs before the body, so m_saved takes the settings in force before the
    // new ones replace them. Nested scopes therefore unwind correctly, each back to the one around
    // it.
    explicit SampleSettingsScope(const SampleSettings& settings) : m_saved(CurrentSampleSettings())
    {
        SetSampleSettings(settings);
    }
    // Restoring in the destructor also covers a failed ASSERT or a skip, both of which leave the
    // test body early.
    ~SampleSettingsScope() { SetSampleSettings(m_saved); }

private:
    SampleSettings m_saved;
};

struct Direct {
    std::unique_ptr<MinutiaSet> minutiae = std::make_unique<MinutiaSet>();
    std::unique_ptr<SingularSet> singular = std::make_unique<SingularSet>();
};

// Gives the reference result without CFingerSample. The scale is a percentage that divides the
// size: 100 keeps it, 200 halves it. Coordinates stay those of the working image, so a caller
// comparing them with a sample must apply the line ratio itself.
Direct ExtractDirect(int w, int h, int scale)
{
    CGIA image = Whorl(w, h);
    Direct out;
    ExtractFeatures(w, h, image.GetRows().data(), scale, *out.minutiae, *out.singular);
    return out;
}

// Keeps stored templates in memory, with current and legacy records in separate maps, so one id
// can exist in either. The maps are public to let a test plant a record that Store would not
// produce.
class CMemoryBinding final : public ITemplateBinding {
public:
    bool WriteTemplate(std::int32_t fpid, const StoredTemplate& stored) override
    {
        templates[fpid] = stored;
        return true;
    }
    bool ReadTemplate(std::int32_t fpid, StoredTemplate& stored) override
    {
        // An unknown id returns false and leaves the output argument as it was, so clearing old
        // features is up to the sample that loads.
        const auto it = templates.find(fpid);
        if (it == templates.end())
            return false;
        stored = it->second;
        return true;
    }
    bool ReadLegacyTemplate(std::int32_t fpid, Blob& minutiae) override
    {
        const auto it = legacy.find(fpid);
        if (it == legacy.end())
            return false;
        minutiae = it->second;
        return true;
    }
    std::map<std::int32_t, StoredTemplate> templates;
    std::map<std::int32_t, Blob> legacy;
};

} // namespace

TEST(FingerSample, FileImagesAreExtractedAtTheRatiosScale)
{
    SampleSettingsScope scope(SampleSettings{});
    CGIA image = Whorl(300, 400);
    CFingerSample sample;
    ASSERT_TRUE(sample.Extract(image, kSourceFile));
    EXPECT_TRUE(sample.IsValid());
    const Direct expected = ExtractDirect(300, 400, 100);
    ASSERT_GT(expected.minutiae->count, 0);
    ASSERT_EQ(sample.Minutiae().count, expected.minutiae->count);
    EXPECT_EQ(sample.Minutiae().x[0], expected.minutiae->x[0]);
    EXPECT_EQ(sample.Minutiae().gridSize, 25);
    // With no display image passed, the binary ridges end up in the input itself, so every pixel
    // must be 0 or 255.
    EXPECT_TRUE(std::ranges::all_of(image.Pixels(), [](std::uint8_t p) { return p == 0 || p == 255; }));
}

// A line ratio of 2.0 gives scale 200, so 300 x 400 is extracted as 150 x 200. A minutia found at
// x = 40 there must be reported at 80.
TEST(FingerSample, LineRatioShrinksTheWorkingImageAndScalesCoordinatesBack)
{
    SampleSettings settings;
    settings.lineRatio = 2.0f;
    SampleSettingsScope scope(settings);
    CGIA image = Whorl(300, 400);
    CFingerSample sample;
    ASSERT_TRUE(sample.Extract(image, kSourceFile));
    const Direct expected = ExtractDirect(300, 400, 200); // a 150 x 200 working image
    ASSERT_EQ(sample.Minutiae().count, expected.minutiae->count);
    for (int i = 0; i < expected.minutiae->count; ++i) {
        EXPECT_EQ(sample.Minutiae().x[i], 2 * expected.minutiae->x[i]);
        EXPECT_EQ(sample.Minutiae().y[i], 2 * expected.minutiae->y[i]);
    }
    // The grid size is not scaled back as the coordinates are: it stays at the working image's 12,
    // against 25 at scale 100.
    EXPECT_EQ(sample.Minutiae().gridSize, 12);
}

TEST(FingerSample, RatioProductIsScaledInDoublePrecision)
{
    // 0.95f is held as 0.94999999: the scale is 94, not 95.
    SampleSettings settings;
    // In float, 0.95f * 100 would round to 95; in double it stays near 94.999999 and truncates to
    // 94.
    settings.fileRatio = 0.95f;
    SampleSettingsScope scope(settings);
    CGIA image = Whorl(200, 200);
    CFingerSample sample;
    ASSERT_TRUE(sample.Extract(image, kSourceFile));
    const Direct at94 = ExtractDirect(200, 200, 94);
    EXPECT_EQ(sample.Minutiae().gridSize, at94.minutiae->gridSize);
    EXPECT_EQ(sample.Minutiae().count, at94.minutiae->count);
    EXPECT_EQ(sample.SourceRatio(), 0.95f);
}

// Each case leaves no usable working image. For example 0.005 * 100 = 0.5 truncates to scale 0,
// and a ratio of 1000 gives scale 100000, at which 100 pixels become 0.1.
TEST(FingerSample, RatiosThatLeaveNoWorkingImageFail)
{
    struct Case {
        const char* what;
        SampleSettings settings;
        std::int32_t kind;
    };
    SampleSettings compaqZero;
    compaqZero.compaqRatio = 0.0f;
    SampleSettings tiny;
    tiny.fileRatio = 0.005f; // scale 0
    SampleSettings negative;
    negative.lineRatio = -1.0f;
    SampleSettings huge;
    huge.uareuRatio = 1000.0f; // a 100 x 100 image shrinks to nothing
    for (const Case& c : {Case{"compaq 0", compaqZero, kSourceCompaq}, Case{"scale 0", tiny, kSourceFile},
                          Case{"negative", negative, kSourceFile}, Case{"huge", huge, kSourceUareU}}) {
        SampleSettingsScope scope(c.settings);
        CGIA image = Whorl(100, 100);
        CFingerSample sample;
        EXPECT_FALSE(sample.Extract(image, c.kind)) << c.what;
        EXPECT_FALSE(sample.IsValid()) << c.what;
    }
    // The zero ratio is still in force here, yet a source kind that does not use it extracts
    // normally.
    SampleSettingsScope scope(compaqZero);
    CGIA image = Whorl(100, 100);
    CFingerSample other;
    EXPECT_TRUE(other.Extract(image, 7)) << "another kind takes the ratio 1.0";
    // The sample was valid a moment ago, so this also shows that a failed extraction withdraws the
    // earlier validity.
    CGIA empty;
    EXPECT_FALSE(other.Extract(empty, kSourceFile));
    EXPECT_FALSE(other.IsValid());
}

TEST(FingerSample, RatiosBeyondTheLargestPictureOr32BitsFailAndLeaveNoFeatures)
{
    SampleSettingsScope plain(SampleSettings{});
    {
        // The coordinate case below can only fail if there are coordinates to multiply, so the
        // same picture is first shown to yield minutiae.
        CGIA image = Whorl(300, 400);
        CFingerSample sample;
        ASSERT_TRUE(sample.Extract(image, kSourceFile));
        ASSERT_GT(sample.Minutiae().count, 0) << "the cases below need minutiae to scale";
    }
    struct Case {
        const char* what;
        float line, file;
    };
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The product of both ratios sets the scale, while the line ratio alone multiplies the
    // coordinates. So 1e8 * 1e-8 gives an ordinary scale of 100, but any coordinate of 22 or more
    // then passes 2147483647. A line ratio of 3e7 already gives a scale of 3e9, and infinity times
    // 1e-30 is still infinite.
    const Case cases[] = {
        {"scale 1: 30000 x 40000 working pixels", 1.0f, 0.015f},
        {"coordinates x 1e8 from a scale of 100", 1e8f, 1e-8f},
        {"scale beyond 32 bits", 3e7f, 1.0f},
        {"line ratio not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {"infinite file ratio", 1.0f, kInf},
        {"infinite line ratio", kInf, 1.0f},
        {"infinite times tiny", kInf, 1e-30f},
    };
    for (const Case& c : cases) {
        SampleSettings settings;
        settings.lineRatio = c.line;
        settings.fileRatio = c.file;
        SampleSettingsScope scope(settings);
        CGIA image = Whorl(300, 400);
        CFingerSample sample;
        EXPECT_FALSE(sample.Extract(image, kSourceFile)) << c.what;
        EXPECT_FALSE(sample.IsValid()) << c.what;
        // Features may already have been extracted when scaling them fails, so the counts are
        // checked as well as the validity.
        EXPECT_EQ(sample.Minutiae().count, 0) << c.what;
        EXPECT_EQ(sample.Singular().count, 0) << c.what;
    }
}

TEST(FingerSample, DisplayImageShowsTheBinaryRidgesAndTheInputStays)
{
    SampleSettingsScope scope(SampleSettings{});
    CGIA image = Whorl(120, 140);
    // The pixels are copied before extraction, since comparing the image with itself afterwards
    // would prove nothing.
    const std::vector<std::uint8_t> gray(image.Pixels().begin(), image.Pixels().end());
    CGIA display;
    CFingerSample sample;
    ASSERT_TRUE(sample.Extract(image, kSourceFile, &display));
    EXPECT_TRUE(std::ranges::equal(image.Pixels(), gray));
    EXPECT_EQ(display.GetWidth(), 120);
    EXPECT_EQ(display.GetHeight(), 140);
    EXPECT_TRUE(std::ranges::all_of(display.Pixels(), [](std::uint8_t p) { return p == 0 || p == 255; }));
}

TEST(FingerSample, MatchingNeedsTwoValidSamples)
{
    SampleSettingsScope scope(SampleSettings{});
    CGIA image = Whorl(200, 200);
    CFingerSample valid, never;
    ASSERT_TRUE(valid.Extract(image, kSourceFile));
    EXPECT_TRUE(valid.NeedsRefresh());
    EXPECT_EQ(valid.Match(never, 360), -1);
    EXPECT_EQ(never.Match(valid, 360), -1);
    EXPECT_TRUE(valid.NeedsRefresh()) << "an invalid match does not touch the matcher";
}

TEST(FingerSample, MatchPreparesTheProbeOnceUntilARefreshIsRequested)
{
    SampleSettings uncut;
    // A threshold of 0 keeps scores from being cut short, so equal scores mean equal preparation
    // of the probe.
    uncut.matchingThreshold = 0; // nothing cut short: the scores show the preparation
    SampleSettingsScope scope(uncut);
    const auto folder = SharedDataSet("fvc2002-db1b");
    if (folder.empty())
        GTEST_SKIP() << "the shared image sets are absent";
    CreateProcessMatchContext();
    CGIA a;
    LoadImageFile((folder / "101_1.tif").string(), a);
    CFingerSample probe;
    ASSERT_TRUE(probe.Extract(a, kSourceFile));
    // Each match gets its own copy of the candidate, so nothing an earlier match may have left in
    // one can sway the next score.
    const auto fresh = [&] {
        auto s = std::make_unique<CFingerSample>();
        s->CopyFrom(probe);
        return s;
    };
    auto first = fresh();
    const std::int32_t s1 = probe.Match(*first, 360);
    EXPECT_FALSE(probe.NeedsRefresh());
    auto second = fresh();
    EXPECT_EQ(probe.Match(*second, 360), s1);
    // The flag is set after extraction, cleared by the first match and set again here. The score
    // must be the same on all three paths: first preparation, reuse and renewed preparation.
    probe.RequestRefresh();
    EXPECT_TRUE(probe.NeedsRefresh());
    auto third = fresh();
    EXPECT_EQ(probe.Match(*third, 360), s1);
    EXPECT_GT(s1, 0);
    FreeProcessMatchContext();
}

TEST(FingerSample, AMatchRefusedBeforePreparingTheProbeKeepsTheRefresh)
{
    SampleSettings uncut;
    uncut.matchingThreshold = 0;
    SampleSettingsScope scope(uncut);
    const auto folder = SharedDataSet("fvc2002-db1b");
    if (folder.empty())
        GTEST_SKIP() << "the shared image sets are absent";
    CreateProcessMatchContext();
    const auto extracted = [&](const char* name) {
        CGIA image;
        LoadImageFile((folder / name).string(), image);
        auto s = std::make_unique<CFingerSample>();
        EXPECT_TRUE(s->Extract(image, kSourceFile));
        return s;
    };
    const auto copyOf = [](const CFingerSample& from) {
        auto s = std::make_unique<CFingerSample>();
        s->CopyFrom(from);
        return s;
    };
    auto probe = extracted("101_1.tif");
    auto other = extracted("102_1.tif");
    // What the probe scores against its own copy when it is prepared.
    const std::int32_t expected = copyOf(*probe)->Match(*copyOf(*probe), 360);
    ASSERT_GT(expected, 0);

    // Another sample leaves its own preparation in the shared context ...
    ASSERT_GE(other->Match(*copyOf(*other), 360), 0);
    // ... and a malformed candidate is refused before the probe is prepared.
    auto malformed = copyOf(*probe);
    // An angle of 999 makes the candidate malformed although the sample still counts as valid, so
    // the refusal comes from the matcher and not from the validity check.
    malformed->Minutiae().angle[0] = 999;
    ASSERT_TRUE(probe->NeedsRefresh());
    EXPECT_EQ(probe->Match(*malformed, 360), -1);
    EXPECT_TRUE(probe->NeedsRefresh());
    // The shared context still holds the other sample's preparation. Had the refused match cleared
    // the flag, this one would skip preparing and score against that sample's data.
    EXPECT_EQ(probe->Match(*copyOf(*probe), 360), expected) << "matched against another sample's probe";
    EXPECT_FALSE(probe->NeedsRefresh());
    FreeProcessMatchContext();
}

TEST(FingerSample, CopyKeepsTheDestinationsOwnFlags)
{
    SampleSettings settings;
    settings.fileRatio = 2.0f;
    SampleSettingsScope scope(settings);
    CGIA image = Whorl(200, 200);
    CFingerSample source;
    ASSERT_TRUE(source.Extract(image, kSourceFile));
    CFingerSample copy;
    copy.CopyFrom(source);
    EXPECT_TRUE(copy.IsValid());
    // The source was extracted at a ratio of 2.0, but the copy keeps its own initial 1.0; only the
    // features and validity carry over.
    EXPECT_EQ(copy.SourceRatio(), 1.0f);
    EXPECT_EQ(copy.Minutiae().count, source.Minutiae().count);
    EXPECT_EQ(copy.Minutiae().grid, source.Minutiae().grid);
    EXPECT_EQ(copy.Singular().g, source.Singular().g);
}

TEST(FingerSample, StoreAndLoadThroughTheBinding)
{
    SampleSettingsScope scope(SampleSettings{});
    CMemoryBinding binding;
    CFingerSample empty;
    EXPECT_FALSE(empty.Store(&binding, 1)) << "an invalid sample is not stored";
    CGIA image = Whorl(200, 200);
    CFingerSample sample;
    ASSERT_TRUE(sample.Extract(image, kSourceFile));
    EXPECT_FALSE(sample.Store(nullptr, 1));
    ASSERT_TRUE(sample.Store(&binding, 7));

    CFingerSample loaded;
    ASSERT_TRUE(loaded.Load(&binding, 7));
    EXPECT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.Minutiae().count, sample.Minutiae().count);
    EXPECT_EQ(loaded.Singular().g, sample.Singular().g);
    EXPECT_EQ(loaded.Singular().count, sample.Singular().count);

    // Loading a missing id into a filled sample must empty it, or the features of id 7 would pass
    // for those of id 8.
    EXPECT_FALSE(loaded.Load(&binding, 8));
    EXPECT_FALSE(loaded.IsValid());
    EXPECT_EQ(loaded.Minutiae().count, 0);

    binding.templates[9] = StoredTemplate{binding.templates[7].minutiae, binding.templates[7].singular, std::nullopt};
    ASSERT_TRUE(loaded.Load(&binding, 9));
    EXPECT_EQ(loaded.Singular().g, 0) << "a null g reads as 0";
    // The singular blob and g are present here, so the empty minutia blob alone makes the load
    // fail.
    binding.templates[10] = StoredTemplate{{}, binding.templates[7].singular, 5};
    EXPECT_FALSE(loaded.Load(&binding, 10)) << "a missing minutia blob";
}

TEST(FingerSample, LegacyLoadSetsTheAngleForm)
{
    CMemoryBinding binding;
    // two minutiae with byte angles 64 and 255
    binding.legacy[3] = {38, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 28, 0, 0, 0, 32, 0, 0, 0, 36, 0, 0, 0,
                         1, 0, 2, 0, 3, 0, 4, 0, 64, 255};
    CFingerSample sample;
    ASSERT_TRUE(sample.LoadLegacy(&binding, 3));
    EXPECT_TRUE(sample.IsValid());
    EXPECT_EQ(sample.LegacyAngleForm(), 1);
    // Byte angles divide the circle into 256 steps: 64 * 360 / 256 = 90 degrees.
    EXPECT_EQ(sample.Minutiae().angle[0], 90);
    EXPECT_EQ(sample.Singular().count, 0);
    EXPECT_EQ(sample.Singular().g, 0);
    EXPECT_FALSE(sample.LoadLegacy(&binding, 4));
    EXPECT_FALSE(sample.IsValid());
}

TEST(Thresholds, TableAndModes)
{
    EXPECT_EQ(ThresholdFromTable(2, 2), 60);
    EXPECT_EQ(ThresholdFromTable(5, 3), 51);
    EXPECT_EQ(ThresholdFromTable(0, 0), 70);
    EXPECT_EQ(ThresholdFromTable(1, 2), 60); // the defaults
    // values outside the table never index outside it
    EXPECT_EQ(ThresholdFromTable(9, 3), 51);
    EXPECT_EQ(ThresholdFromTable(0, -1), 70);

    // SampleSettingsScope covers the sample settings only, and ApplyAlgorithmChoices changes the
    // algorithm parameters too, so both are saved here and put back at the end.
    AlgorithmParams saved;
    GetAlgorithmParams(saved);
    const SampleSettings saveSettings = CurrentSampleSettings();
    const struct {
        int position, matcherMode;
    } modes[] = {{0, 3}, {1, 3}, {2, 3}, {3, 2}, {4, 1}, {5, 0}, {9, 0}, {-3, 3}};
    // Positions 0 to 2 share matcher mode 3, then the mode falls by one per position to 0 at
    // position 5. Positions outside that range act like the nearest end: 9 as 5, -3 as 0.
    for (const auto& m : modes) {
        ApplyAlgorithmChoices(1, 1, 1, 1, m.position, 3, 2, 2);
        EXPECT_EQ(CurrentAlgorithmParams().matcherMode, m.matcherMode) << m.position;
    }
    const SampleSettings s = ApplyAlgorithmChoices(1, 1, 1, 1, 5, 3, 7, 1);
    EXPECT_EQ(s.matchingThreshold, 51);
    EXPECT_EQ(s.enrollmentThreshold, 35); // a position beyond the table takes its last row
    EXPECT_EQ(CurrentAlgorithmParams().extractionMode, 3);
    SetAlgorithmParams(saved);
    SetSampleSettings(saveSettings);
}
