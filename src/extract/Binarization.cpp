#include "extract/Binarization.h"

#include "extract/AlgorithmParams.h"
#include "extract/OrientationEnergy.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::uint8_t, 61> kDirectionWeights{
    100, 100, 100, 99, 99, 99, 98, 97, 96, 95, 95, 93, 92, 91, 90, 89, 88, 87, 86, 85, 84,
    83,  82,  81,  80, 79, 79, 79, 78, 78, 78, 78, 78, 79, 79, 79, 80, 81, 82, 83, 84, 85,
    86,  87,  88,  89, 90, 91, 92, 93, 95, 95, 96, 97, 98, 99, 99, 99, 100, 100, 100};

// A 3 x 3 sum between these holds both black and white pixels.
constexpr std::int32_t kMixedLow = 9;
constexpr std::int32_t kMixedHigh = 2286;
constexpr std::int32_t kMajorityWhite = 1152; // five of nine pixels white

// Per pixel of the density window: 0 outside, kValid for a valid pixel, kValid + kEdge for an
// edge pixel; the window sum then holds both counts.
constexpr std::int32_t kValid = 1;
constexpr std::int32_t kEdge = 4096; // above the most valid pixels of a window (33 x 33)

struct DensityRow {
    const std::uint8_t* row;
    std::int32_t operator[](std::int32_t x) const
    {
        static constexpr std::array<std::int32_t, 3> kValues{0, kValid, kValid + kEdge};
        return kValues[row[x]];
    }
};

std::int32_t Sum3x3(const Raster& image, std::int32_t x, std::int32_t y)
{
    const std::uint8_t* up = image.Row(y - 1) + x;
    const std::uint8_t* row = image.Row(y) + x;
    const std::uint8_t* down = image.Row(y + 1) + x;
    return up[-1] + up[0] + up[1] + row[-1] + row[0] + row[1] + down[-1] + down[0] + down[1];
}

} // namespace

std::int32_t BinarizationRadius(std::int32_t radius)
{
    return std::clamp(radius, 0, kMaxBinarizationRadius);
}

std::int32_t DensityDirectionWeight(std::int32_t code)
{
    if (code == kUndefinedCode)
        return 100;
    return kDirectionWeights[static_cast<std::size_t>(code >= 61 ? code - 60 : code)];
}

void BinarizeSingleWindow(Raster& image, std::int32_t radius, Raster& scratch, WindowSums& sums)
{
    std::ranges::copy(image.Bytes(), scratch.Bytes().begin());
    const std::int32_t r = BinarizationRadius(radius);
    sums.Run(scratch, r, [&](std::int32_t x, std::int32_t y, std::int32_t sum, std::int32_t count) {
        image.At(x, y) = AtLeastMean(scratch.At(x, y), sum, count) ? kWhite : kBlack;
    });
}

void BinarizeTwoWindows(const Raster& image, const AlgorithmParams& params, Raster& result, WindowSums& sums)
{
    WindowMean fine, coarse;
    const std::int32_t fineRadius = BinarizationRadius(params.radiusFine);
    const std::int32_t coarseRadius = BinarizationRadius(params.radiusCoarse);
    sums.Run(image, fineRadius, [&](std::int32_t x, std::int32_t y, std::int32_t sum, std::int32_t count) {
        result.At(x, y) = static_cast<std::uint8_t>(fine(sum, count));
    });
    sums.Run(image, coarseRadius, [&](std::int32_t x, std::int32_t y, std::int32_t sum, std::int32_t count) {
        const std::int32_t threshold = (result.At(x, y) + coarse(sum, count)) >> 1;
        result.At(x, y) = image.At(x, y) >= threshold ? kWhite : kBlack;
    });
}

void EstimateEdgeDensity(Raster& binaryThenDensity, const Raster& orientation, Raster& scratch, WindowSums& sums)
{
    Raster& binary = binaryThenDensity;
    const std::int32_t w = binary.Width();
    const std::int32_t h = binary.Height();
    std::ranges::fill(scratch.Bytes(), std::uint8_t{0});
    for (std::int32_t y = 1; y < h - 1; ++y) {
        for (std::int32_t x = 1; x < w - 1; ++x) {
            if (orientation.At(x, y) & kBackgroundBit)
                continue;
            const std::int32_t sum = Sum3x3(binary, x, y);
            scratch.At(x, y) = sum >= kMixedLow && sum <= kMixedHigh ? 2 : 1;
        }
    }
    sums.Run(w, h, kDensityRadius, [&](std::int32_t y) { return DensityRow{scratch.Row(y)}; },
             [&](std::int32_t x, std::int32_t y, std::int32_t sum, std::int32_t) {
                 const std::int32_t valid = sum % kEdge;
                 const std::int32_t edges = sum / kEdge;
                 const std::int32_t weight = DensityDirectionWeight(orientation.At(x, y) & kCodeMask);
                 binary.At(x, y) = valid == 0 ? 0 : static_cast<std::uint8_t>(edges * 255 / valid * weight / 100);
             });
}

void BinarizeByDensity(Raster& image, const Raster& density, const AlgorithmParams& params, Raster& scratch,
                       WindowSums& sums)
{
    std::ranges::copy(image.Bytes(), scratch.Bytes().begin());
    // One pass per radius; each pixel takes the verdict of the window its density selects.
    const std::array<std::int32_t, 3> radii{BinarizationRadius(params.radiusFine),
                                            BinarizationRadius(params.radiusMedium),
                                            BinarizationRadius(params.radiusCoarse)};
    const auto radiusOf = [&](std::uint8_t d) {
        if (d >= params.densityHigh)
            return radii[0];
        if (d >= params.densityLow)
            return radii[1];
        return radii[2];
    };
    for (auto r = radii.begin(); r != radii.end(); ++r) {
        if (std::find(radii.begin(), r, *r) != r)
            continue; // an equal radius has had its pass
        const std::int32_t radius = *r;
        sums.Run(scratch, radius, [&](std::int32_t x, std::int32_t y, std::int32_t sum, std::int32_t count) {
            if (radiusOf(density.At(x, y)) == radius)
                image.At(x, y) = AtLeastMean(scratch.At(x, y), sum, count) ? kWhite : kBlack;
        });
    }
}

void MajorityFilter(Raster& image, Raster& scratch)
{
    std::ranges::copy(image.Bytes(), scratch.Bytes().begin());
    const std::int32_t w = image.Width();
    const std::int32_t h = image.Height();
    for (std::int32_t y = 1; y < h - 1; ++y)
        for (std::int32_t x = 1; x < w - 1; ++x)
            image.At(x, y) = Sum3x3(scratch, x, y) >= kMajorityWhite ? kWhite : kBlack;
    for (std::int32_t x = 0; x < w; ++x) {
        image.At(x, 0) = kWhite;
        image.At(x, h - 1) = kWhite;
    }
    for (std::int32_t y = 0; y < h; ++y) {
        image.At(0, y) = kWhite;
        image.At(w - 1, y) = kWhite;
    }
}
