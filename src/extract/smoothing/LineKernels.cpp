#include "extract/smoothing/LineKernels.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

// The band is sampled on a grid of 101 points per unit length, along and across it, each point
// counting for the pixel it falls in: 1111 x 101 points, so the weights add up to 112211 by
// construction and a pixel the band fully covers collects 101 x 101 of them.
constexpr std::int32_t kSamplesPerUnit = 101;
constexpr std::int32_t kBandLength = 11;
constexpr std::int32_t kAlongSamples = kBandLength * kSamplesPerUnit;
constexpr std::int32_t kAcrossSamples = kSamplesPerUnit;
constexpr double kDegreesPerCode = 1.5;

// Codes 0..30 (0 to 45 degrees) are rasterized; the others follow from the two symmetries of
// the square grid: exchanging rows and columns mirrors code c to 60 - c, negating columns
// mirrors c to 120 - c.
constexpr std::int32_t kLastRasterizedCode = 30;
constexpr std::int32_t kExchangeMirror = 60;

// A sample that lies on a pixel boundary (it happens at 30 degrees, where the sine is 1/2)
// goes to the pixel nearer the centre, which keeps the footprint point-symmetric. Samples that
// are not on a boundary keep at least 3e-7 from one.
constexpr double kTieTolerance = 1e-9;

constexpr std::int32_t kSide = 2 * kLineKernelReach + 1;

// Weights by offset, [dy + reach][dx + reach]; symmetric through the centre.
using Footprint = std::array<std::array<std::int32_t, kSide>, kSide>;

std::int32_t NearestPixel(double v)
{
    const auto magnitude = static_cast<std::int32_t>(std::floor(std::fabs(v) + 0.5 - kTieTolerance));
    return v < 0 ? -magnitude : magnitude;
}

Footprint RasterizeBand(std::int32_t code)
{
    const double radians = code * kDegreesPerCode * std::numbers::pi / 180.0;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    Footprint footprint{};
    // Sample coordinates are symmetric about 0 exactly, so a point and its reflection always
    // fall in reflected pixels.
    for (std::int32_t i = 0; i < kAlongSamples; ++i) {
        const double along = static_cast<double>(i - kAlongSamples / 2) / kSamplesPerUnit;
        for (std::int32_t k = 0; k < kAcrossSamples; ++k) {
            const double across = static_cast<double>(k - kAcrossSamples / 2) / kSamplesPerUnit;
            const std::int32_t dx = NearestPixel(along * cosine - across * sine);
            const std::int32_t dy = NearestPixel(along * sine + across * cosine);
            ++footprint[dy + kLineKernelReach][dx + kLineKernelReach];
        }
    }
    return footprint;
}

LineKernel KernelOf(const Footprint& footprint)
{
    LineKernel kernel;
    kernel.centreWeight = footprint[kLineKernelReach][kLineKernelReach];
    for (std::int32_t dy = -kLineKernelReach; dy <= 0; ++dy) {
        const std::int32_t lastDx = dy < 0 ? kLineKernelReach : -1;
        for (std::int32_t dx = -kLineKernelReach; dx <= lastDx; ++dx) {
            const std::int32_t weight = footprint[dy + kLineKernelReach][dx + kLineKernelReach];
            if (weight != 0)
                kernel.taps[kernel.tapCount++] = {static_cast<std::int8_t>(dy), static_cast<std::int8_t>(dx), weight};
        }
    }
    return kernel;
}

enum class Mirror { ExchangeRowsAndColumns, NegateColumns };

Footprint MirroredFootprint(const LineKernel& kernel, Mirror mirror)
{
    Footprint footprint{};
    footprint[kLineKernelReach][kLineKernelReach] = kernel.centreWeight;
    for (std::int32_t t = 0; t < kernel.tapCount; ++t) {
        const LineTap& tap = kernel.taps[t];
        std::int32_t dy = tap.dy;
        std::int32_t dx = tap.dx;
        if (mirror == Mirror::ExchangeRowsAndColumns)
            std::swap(dy, dx);
        else
            dx = -dx;
        footprint[dy + kLineKernelReach][dx + kLineKernelReach] = tap.weight;
        footprint[-dy + kLineKernelReach][-dx + kLineKernelReach] = tap.weight;
    }
    return footprint;
}

std::array<LineKernel, kOrientationCodeCount> BuildKernels()
{
    std::array<LineKernel, kOrientationCodeCount> kernels;
    for (std::int32_t c = 0; c <= kLastRasterizedCode; ++c)
        kernels[c] = KernelOf(RasterizeBand(c));
    for (std::int32_t c = kLastRasterizedCode + 1; c <= kExchangeMirror; ++c)
        kernels[c] = KernelOf(MirroredFootprint(kernels[kExchangeMirror - c], Mirror::ExchangeRowsAndColumns));
    for (std::int32_t c = kExchangeMirror + 1; c < kOrientationCodeCount; ++c)
        kernels[c] = KernelOf(MirroredFootprint(kernels[kOrientationCodeCount - c], Mirror::NegateColumns));
    return kernels;
}

} // namespace

const LineKernel& GetLineKernel(std::int32_t code)
{
    static const std::array<LineKernel, kOrientationCodeCount> kernels = BuildKernels();
    // Codes are taken on their 120-step circle.
    const std::int32_t wrapped = (code % kOrientationCodeCount + kOrientationCodeCount) % kOrientationCodeCount;
    return kernels[wrapped];
}
