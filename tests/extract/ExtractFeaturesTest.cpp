#include "extract/ExtractFeatures.h"
#include "extract/AlgorithmParams.h"
#include "extract/Binarization.h"
#include "extract/ExtractionTrace.h"
#include "image/GIA.h"
#include "image/ImageFile.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

namespace {

struct Extracted {
    std::unique_ptr<MinutiaSet> minutiae = std::make_unique<MinutiaSet>();
    std::unique_ptr<SingularSet> singular = std::make_unique<SingularSet>();
    bool good = false;
};

Extracted Extract(CGIA& image, std::int32_t scale, IExtractionTrace* trace = nullptr)
{
    Extracted out;
    ExtractionOptions options;
    options.trace = trace;
    out.good = ExtractFeatures(image.GetWidth(), image.GetHeight(), image.GetRows().data(), scale, *out.minutiae,
                               *out.singular, options);
    return out;
}

// Concentric dark rings: a synthetic print with ridges of period 9 around the centre.
CGIA Rings(std::int32_t w, std::int32_t h)
{
    CGIA image;
    image.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double r = std::hypot(x - w / 2.0, y - h / 2.0);
            image.GetRows()[y][x] = static_cast<std::uint8_t>(128 + 100 * std::cos(2 * std::numbers::pi * r / 9.0));
        }
    return image;
}

class CSizes final : public IExtractionTrace {
public:
    void Stage(std::string_view name, const Raster& raster) override
    {
        sizes[std::string(name)] = {raster.Width(), raster.Height()};
    }
    std::map<std::string, std::pair<int, int>> sizes;
};

bool Binary(const CGIA& image)
{
    return std::ranges::all_of(image.Pixels(), [](std::uint8_t p) { return p == 0 || p == 255; });
}

} // namespace

TEST(ExtractFeatures, WorkingImageFollowsTheScale)
{
    CGIA image = Rings(300, 400);
    CSizes trace;
    Extracted out = Extract(image, 100, &trace);
    EXPECT_EQ(trace.sizes["resampled"], (std::pair{300, 400}));
    EXPECT_EQ(out.minutiae->gridSize, 25); // 18 x 25 blocks
    EXPECT_EQ(out.minutiae->grid[0][18], kOrientationBackground);
    EXPECT_EQ(out.minutiae->grid[25][0], kOrientationBackground);
    EXPECT_TRUE(Binary(image));

    CGIA scaled = Rings(300, 400);
    CSizes scaledTrace;
    Extract(scaled, 150, &scaledTrace);
    EXPECT_EQ(scaledTrace.sizes["resampled"], (std::pair{200, 266}));
    EXPECT_EQ(scaled.GetWidth(), 300);
    EXPECT_TRUE(Binary(scaled));
    for (const char* stage : {"normalized", "orientation", "coherence", "foreground", "smoothed", "binary", "skeleton"})
        EXPECT_EQ(scaledTrace.sizes.count(stage), 1u) << stage;
}

TEST(ExtractFeatures, ScaleThatLeavesNoWorkingImageFails)
{
    CGIA image = Rings(40, 40);
    const std::vector<std::uint8_t> before(image.Pixels().begin(), image.Pixels().end());
    for (int scale : {0, -5, 5000}) {
        Extracted out = Extract(image, scale);
        EXPECT_FALSE(out.good) << scale;
        EXPECT_EQ(out.minutiae->count, 0);
        EXPECT_EQ(out.minutiae->gridSize, 0);
        EXPECT_TRUE(std::ranges::equal(image.Pixels(), before)) << "rows left as they were";
    }
    EXPECT_EQ(WorkingSide(40, 4000), 1);
    EXPECT_EQ(WorkingSide(40, 4001), 0);
}

TEST(ExtractFeatures, WorkingImagesBeyondTheLargestPictureFailBeforeAnyAllocation)
{
    struct Case {
        std::int32_t width, height, scale;
        bool fits;
    };
    const Case cases[] = {
        {8000, 8000, 100, true},      // exactly 64 megapixels
        {8001, 8000, 100, false},     // one column more
        {80, 80, 1, true},            // 8000 x 8000
        {81, 80, 1, false},           // 8100 x 8000
        {400, 400, 1, false},         // 40000 x 40000: past 2^31 pixels
        {64'000'001, 1, 100, false},  // one row longer than the largest picture
        {16'000'000, 1, 100, false},  // within the area, far beyond a side
        {16'385, 1, 100, false},      // one column beyond the longest side
        {16'384, 1, 100, true},
        {1, 16'385, 100, false},
        {164, 10, 1, false},          // scaled to 16400 x 1000: beyond a side
        {163, 10, 1, true},           // scaled to 16300 x 1000
        {2'147'483'647, 1, 1, false}, // a side beyond 32 bits
        {2'147'483'647, 2'147'483'647, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasWorkingImage(c.width, c.height, c.scale), c.fits)
            << c.width << "x" << c.height << " at " << c.scale;

    // Scale 1 would ask for six rasters of 1.6 gigapixels each: the extraction fails at once,
    // empties the sets and leaves the rows alone.
    CGIA image = Rings(400, 400);
    const std::vector<std::uint8_t> before(image.Pixels().begin(), image.Pixels().end());
    Extracted out;
    out.minutiae->count = 7;
    out.minutiae->gridSize = 5;
    out.singular->count = 2;
    out.singular->g = 9;
    ExtractionOptions options;
    out.good = ExtractFeatures(400, 400, image.GetRows().data(), 1, *out.minutiae, *out.singular, options);
    EXPECT_FALSE(out.good);
    EXPECT_EQ(out.minutiae->count, 0);
    EXPECT_EQ(out.minutiae->gridSize, 0);
    EXPECT_EQ(out.singular->count, 0);
    EXPECT_EQ(out.singular->g, 0);
    EXPECT_TRUE(std::ranges::equal(image.Pixels(), before));
    EXPECT_EQ(WorkingSide(2'147'483'647, 1), 214'748'364'700);
}

TEST(ExtractFeatures, BinarizationRadiiOfACallersBlockAreTakenWithinTheirRange)
{
    // A negative radius read outside the window sums; a huge one overflowed the window size.
    // Each block must extract exactly like the block with its radii brought into 0..31.
    struct Case {
        const char* name;
        std::int32_t adaptive, fine, medium, coarse;
        std::int32_t clampedFine, clampedMedium, clampedCoarse;
    };
    const Case cases[] = {
        {"negative fine", 1, -4, 5, 7, 0, 5, 7},
        {"all negative", 1, -1, -20, -2'147'483'647 - 1, 0, 0, 0},
        {"huge coarse", 1, 3, 5, 2'147'483'647, 3, 5, kMaxBinarizationRadius},
        {"single window, negative", 0, 3, -9, 7, 3, 0, 7},
        {"single window, huge", 0, 3, 1'000'000, 7, 3, kMaxBinarizationRadius, 7},
    };
    for (const Case& c : cases) {
        AlgorithmParams given = ExpandAlgorithmParams(AlgorithmParams{});
        given.adaptiveBinarization = c.adaptive;
        AlgorithmParams clamped = given;
        given.radiusFine = c.fine;
        given.radiusMedium = c.medium;
        given.radiusCoarse = c.coarse;
        clamped.radiusFine = c.clampedFine;
        clamped.radiusMedium = c.clampedMedium;
        clamped.radiusCoarse = c.clampedCoarse;

        CGIA image = Rings(160, 160);
        CGIA expectedImage = Rings(160, 160);
        Extracted got, expected;
        ExtractionOptions options;
        options.params = &given;
        got.good =
            ExtractFeatures(160, 160, image.GetRows().data(), 100, *got.minutiae, *got.singular, options);
        options.params = &clamped;
        expected.good = ExtractFeatures(160, 160, expectedImage.GetRows().data(), 100, *expected.minutiae,
                                        *expected.singular, options);
        EXPECT_EQ(got.good, expected.good) << c.name;
        EXPECT_EQ(got.minutiae->count, expected.minutiae->count) << c.name;
        EXPECT_EQ(got.minutiae->x, expected.minutiae->x) << c.name;
        EXPECT_EQ(got.minutiae->angle, expected.minutiae->angle) << c.name;
        EXPECT_TRUE(std::ranges::equal(image.Pixels(), expectedImage.Pixels())) << c.name;
    }
    EXPECT_EQ(BinarizationRadius(-1), 0);
    EXPECT_EQ(BinarizationRadius(7), 7);
    EXPECT_EQ(BinarizationRadius(32), kMaxBinarizationRadius);
}

TEST(ExtractFeatures, ImagesWithoutForegroundOrBlocksGiveValidEmptySets)
{
    // A uniform image has no orientation anywhere: no foreground, no minutiae, g 0, poor quality.
    CGIA flat;
    flat.SetSize(120, 120);
    std::ranges::fill(flat.Pixels(), std::uint8_t{128});
    Extracted out = Extract(flat, 100);
    EXPECT_FALSE(out.good);
    EXPECT_EQ(out.minutiae->count, 0);
    EXPECT_EQ(out.singular->count, 0);
    EXPECT_EQ(out.singular->g, 0);
    EXPECT_TRUE(Binary(flat));

    // Smaller than one block: no grid, but a valid result.
    for (auto [w, h] : {std::pair{10, 10}, {1, 1}, {15, 40}, {3, 200}}) {
        CGIA tiny = Rings(w, h);
        Extracted t = Extract(tiny, 100);
        EXPECT_EQ(t.minutiae->gridSize, std::max(w / 16, h / 16)) << w << "x" << h;
        EXPECT_EQ(t.minutiae->count, 0) << w << "x" << h;
        EXPECT_TRUE(Binary(tiny));
    }
}

TEST(ExtractFeatures, RealPrintsGivePlausibleFeatures)
{
    int images = 0;
    for (const char* set : {"fvc2002-db1b", "fvc2004-db2b"}) {
        const auto folder = SharedDataSet(set);
        if (folder.empty())
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".tif" || entry.path().stem().string().back() > '2')
                continue; // two impressions of each finger keep the test short
            CGIA image;
            LoadImageFile(entry.path().string(), image);
            ASSERT_FALSE(image.IsEmpty());
            Extracted out = Extract(image, 100);
            const MinutiaSet& m = *out.minutiae;
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(Binary(image)) << name;
            EXPECT_GE(m.count, 10) << name;
            EXPECT_LE(m.count, 150) << name;
            EXPECT_EQ(m.gridSize, std::min(std::max(image.GetWidth() / 16, image.GetHeight() / 16), 30)) << name;
            for (int i = 0; i < m.count; ++i) {
                ASSERT_TRUE(m.x[i] >= 0 && m.x[i] < image.GetWidth() && m.y[i] >= 0 && m.y[i] < image.GetHeight()) << name;
                ASSERT_TRUE(m.angle[i] >= 0 && m.angle[i] <= 360) << name;
                ASSERT_TRUE(m.deviation[i] >= 0 && m.deviation[i] <= 255) << name;
                if (i > 0) {
                    ASSERT_TRUE(m.y[i - 1] < m.y[i] || (m.y[i - 1] == m.y[i] && m.x[i - 1] < m.x[i])) << name;
                }
            }
            for (int i = 0; i < out.singular->count; ++i)
                EXPECT_TRUE(out.singular->type[i] == 1 || out.singular->type[i] == -1) << name;
            ++images;
        }
    }
    if (images == 0)
        GTEST_SKIP() << "the shared image sets are absent";
}

TEST(ExtractFeatures, AReusedExtractorGivesTheResultsOfAFreshOne)
{
    // Images of different sizes one after the other, then the first again.
    const std::pair<int, int> sizes[] = {{200, 180}, {150, 260}, {200, 180}};
    CFeatureExtractor extractor;
    for (const auto& [w, h] : sizes) {
        CGIA fresh = Rings(w, h);
        CGIA reused = Rings(w, h);
        Extracted expected = Extract(fresh, 100);
        Extracted got;
        got.good = extractor.Extract(w, h, reused.GetRows().data(), 100, *got.minutiae, *got.singular);
        EXPECT_EQ(got.good, expected.good);
        EXPECT_TRUE(std::ranges::equal(reused.Pixels(), fresh.Pixels())) << w << "x" << h;
        ASSERT_EQ(got.minutiae->count, expected.minutiae->count) << w << "x" << h;
        for (int i = 0; i < got.minutiae->count; ++i)
            EXPECT_EQ(got.minutiae->angle[i], expected.minutiae->angle[i]);
        EXPECT_EQ(got.minutiae->grid, expected.minutiae->grid);
        EXPECT_EQ(got.singular->count, expected.singular->count);
        EXPECT_EQ(got.singular->g, expected.singular->g);
    }
}
