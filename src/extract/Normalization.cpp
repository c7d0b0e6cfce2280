/*
 * Smooths rasters with a clipped square window and stretches local contrast. WindowSums hands the
 * sum and pixel count of each window to a callback, which turns them into a mean and writes the
 * output pixel. NormalizeContrast needs the local means in its second raster beforehand.
 */
#include "extract/Normalization.h"

#include <algorithm>
#include <cstdlib>

void LocalMeanInto(const Raster& source, Raster& destination, std::int32_t radius, WindowSums& sums)
{
    WindowMean mean;
    sums.Run(source, radius, [&](std::int32_t x, std::int32_t y, std::int32_t sum, std::int32_t count) {
        destination.At(x, y) = static_cast<std::uint8_t>(mean(sum, count));
    });
}

void LocalMean(Raster& raster, std::int32_t radius, Raster& scratch, WindowSums& sums)
{
    // Later windows overlap pixels already written, so the filter has to read from an untouched
    // copy.
    std::ranges::copy(raster.Bytes(), scratch.Bytes().begin());
    LocalMeanInto(scratch, raster, radius, sums);
}

void NormalizeContrast(const Raster& image, Raster& meanThenNormalized, Raster& scratch, WindowSums& sums)
{
    Raster& m = meanThenNormalized;
    for (std::int32_t y = 0; y < image.Height(); ++y) {
        const std::uint8_t* p = image.Row(y);
        const std::uint8_t* mean = m.Row(y);
        std::uint8_t* out = scratch.Row(y);
        for (std::int32_t x = 0; x < image.Width(); ++x)
            out[x] = static_cast<std::uint8_t>(std::abs(mean[x] - p[x]));
    }
    WindowMean deviation;
    sums.Run(scratch, kNormalizationRadius,
             [&](std::int32_t x, std::int32_t y, std::int32_t sum, std::int32_t count) {
                 const std::int32_t d = deviation(sum, count);
                 // The mean is read before the same pixel is overwritten below. The windows run
                 // over scratch, so replaced means never enter a sum.
                 const std::int32_t mean = m.At(x, y);
                 const std::int32_t p = image.At(x, y);
                 const std::int32_t lo = d > mean ? 0 : mean - d;
                 const std::int32_t hi = mean > 255 - d ? 255 : mean + d;
                 std::int32_t out;
                 // The limits meet only when d is 0, and the pixel is then kept. Mean 100, d 20
                 // and p 90 give limits 80 and 120, and 10 * 255 / 40 = 63.
                 if (lo == hi)
                     out = p;
                 else if (p <= lo)
                     out = 0;
                 else if (p >= hi)
                     out = 255;
                 else
                     out = (p - lo) * 255 / (hi - lo);
                 m.At(x, y) = static_cast<std::uint8_t>(out);
             });
}
