#pragma once

// Minutia sets for the matcher's tests: drawn ones, random ones, and the features of the real
// prints of the shared folder.
#include "RealPrintCache.h"
#include "TestData.h"

#include "extract/AlgorithmParams.h"
#include "extract/ExtractFeatures.h"
#include "extract/FeatureSet.h"
#include "image/GIA.h"
#include "image/ImageFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

// The parameter block the application makes from its default settings (matcher mode 3,
// extraction mode 1), changed by `adjust`; the previous block comes back at the end of the scope.
class CMatchParamsScope {
public:
    explicit CMatchParamsScope(const std::function<void(AlgorithmParams&)>& adjust = {})
    {
        GetAlgorithmParams(m_saved);
        AlgorithmParams params = m_saved;
        params.matcherMode = 3;
        params.extractionMode = 1;
        if (adjust)
            adjust(params);
        SetAlgorithmParams(params);
    }
    ~CMatchParamsScope() { SetAlgorithmParams(m_saved); }
    CMatchParamsScope(const CMatchParamsScope&) = delete;
    CMatchParamsScope& operator=(const CMatchParamsScope&) = delete;

private:
    AlgorithmParams m_saved;
};

struct DrawnMinutia {
    std::int32_t x, y, angle, deviation;
};

inline std::unique_ptr<MinutiaSet> SetOf(const std::vector<DrawnMinutia>& minutiae)
{
    auto set = std::make_unique<MinutiaSet>();
    for (const DrawnMinutia& m : minutiae) {
        const auto i = static_cast<std::size_t>(set->count++);
        set->x[i] = m.x;
        set->y[i] = m.y;
        set->angle[i] = m.angle;
        set->deviation[i] = m.deviation;
    }
    for (auto& row : set->grid)
        row.fill(kOrientationBackground);
    return set;
}

inline std::unique_ptr<MinutiaSet> CopyOf(const MinutiaSet& set) { return std::make_unique<MinutiaSet>(set); }

// `count` minutiae spread over width x height, at least `spacing` apart, with random angles and
// deviations; a block grid of smooth orientations when `withGrid`.
inline std::unique_ptr<MinutiaSet> RandomSet(std::uint32_t seed, std::int32_t count, std::int32_t width = 300,
                                             std::int32_t height = 300, std::int32_t spacing = 14, bool withGrid = true)
{
    std::mt19937 random(seed);
    std::vector<DrawnMinutia> minutiae;
    for (int attempts = 0; static_cast<std::int32_t>(minutiae.size()) < count && attempts < 100000; ++attempts) {
        const DrawnMinutia m{static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(width)),
                             static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(height)),
                             static_cast<std::int32_t>(random() % 360), static_cast<std::int32_t>(random() % 120)};
        const bool crowded = std::ranges::any_of(minutiae, [&](const DrawnMinutia& o) {
            return std::abs(o.x - m.x) < spacing && std::abs(o.y - m.y) < spacing;
        });
        if (!crowded)
            minutiae.push_back(m);
    }
    auto set = SetOf(minutiae);
    if (withGrid) {
        set->gridSize = std::min(std::max(width, height) / 16, kGridSide);
        for (int r = 0; r < set->gridSize; ++r)
            for (int c = 0; c < set->gridSize; ++c)
                set->grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
                    (r == 0 || c == 0) ? kOrientationBackground : static_cast<std::uint8_t>((r * 7 + c * 3) % 120);
    }
    return set;
}

// The set turned counterclockwise (as seen with row 0 on top) by `degrees` about (cx, cy), moved
// by (dx, dy); angles turn with it. The grid is dropped.
inline std::unique_ptr<MinutiaSet> TurnedCopy(const MinutiaSet& set, double degrees, double cx, double cy, double dx = 0,
                                              double dy = 0)
{
    auto turned = CopyOf(set);
    const double a = degrees * std::numbers::pi / 180.0;
    for (std::int32_t i = 0; i < set.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double x = set.x[k] - cx;
        const double y = set.y[k] - cy;
        turned->x[k] = static_cast<std::int32_t>(std::lround(cx + x * std::cos(a) + y * std::sin(a) + dx));
        turned->y[k] = static_cast<std::int32_t>(std::lround(cy - x * std::sin(a) + y * std::cos(a) + dy));
        turned->angle[k] = static_cast<std::int32_t>((set.angle[k] + std::lround(degrees) + 360) % 360);
    }
    turned->gridSize = 0;
    return turned;
}

inline SingularSet OneCore(std::int32_t x, std::int32_t y, std::int32_t angle)
{
    SingularSet s;
    s.count = 1;
    s.x[0] = x;
    s.y[0] = y;
    s.angle[0] = angle;
    s.type[0] = kCore;
    return s;
}

struct RealPrint {
    std::string name; // file stem, e.g. "101_2": finger 101, impression 2
    FeatureSet features;
    std::string Finger() const { return name.substr(0, name.find('_')); }
};

// The features of every print of a shared set, extracted with the default settings, in name
// order; empty when the set is absent. Extracted once per test program (RealPrintCache.h).
inline std::vector<RealPrint> RealPrints(const std::string& setName)
{
    std::vector<RealPrint> prints;
    const auto folder = SharedDataSet(setName);
    if (folder.empty())
        return prints;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".tif")
            files.push_back(entry.path());
    std::ranges::sort(files);
    std::vector<std::string> names;
    for (const auto& file : files)
        names.push_back(file.stem().string());
    // Made before the cache is asked, so that a read leaves the parameter block as an extraction
    // does: set (and so expanded) again at the end.
    const CMatchParamsScope defaults;
    const auto cache = real_print_cache::Locate(setName);
    if (cache) {
        if (auto cached = real_print_cache::Read(cache->file, names)) {
            for (auto& entry : *cached)
                prints.push_back({std::move(entry.name), entry.features});
            return prints;
        }
    }
    CFeatureExtractor extractor;
    prints.reserve(files.size());
    std::vector<real_print_cache::Entry> entries;
    bool complete = true;
    for (const auto& file : files) {
        CGIA image;
        LoadImageFile(file.string(), image);
        if (image.IsEmpty()) {
            complete = false; // a print that cannot be read now might be read next time
            continue;
        }
        RealPrint& print = prints.emplace_back();
        print.name = file.stem().string();
        extractor.Extract(image.GetWidth(), image.GetHeight(), image.GetRows().data(), 100, print.features.minutiae,
                          print.features.singular);
        entries.push_back({print.name, print.features});
    }
    if (complete && cache)
        real_print_cache::Write(*cache, entries);
    return prints;
}
