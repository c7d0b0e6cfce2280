/*
 * Scores how much neighbouring pixels differ and decides from that score and the settings whether
 * a live view should freeze.
 */
#include "capture/FreezeMeasure.h"

#include "image/GIA.h"

#include <cstdlib>

std::uint32_t FreezeMeasure(const CGIA& image)
{
    if (image.IsEmpty())
        return 0;
    const auto rows = image.GetRows();
    const std::int32_t width = image.GetWidth();
    const std::int32_t height = image.GetHeight();
    std::uint32_t sum = 0; // wraps like the 32-bit sum it has always been
    for (std::int32_t y = 1; y < height; ++y) {
        const std::uint8_t* row = rows[static_cast<std::size_t>(y)];
        const std::uint8_t* above = rows[static_cast<std::size_t>(y - 1)];
        for (std::int32_t x = 1; x < width; ++x)
            sum += static_cast<std::uint32_t>(std::abs(row[x] - row[x - 1]) + std::abs(row[x] - above[x]));
    }
    // Both divisions round down: for 360 x 292, a sum of 630720 gives 1752 and then 6, while
    // 630719 gives 1751 and then 5. The empty check above keeps the divisors from being zero.
    return sum / static_cast<std::uint32_t>(width) / static_cast<std::uint32_t>(height);
}

bool FreezingOn(const FreezingSettings& settings, CaptureLoopKind loop, bool enrollmentFlag)
{
    const bool enrols = loop == CaptureLoopKind::HandWizard || enrollmentFlag;
    if (enrols && settings.qualityControlEnrollment)
        return settings.qualityControlFreezing;
    return settings.automaticFreezing;
}

bool PictureFreezes(std::uint32_t measure, std::int32_t threshold)
{
    // A threshold of 0 is met by every picture.
    return measure >= static_cast<std::uint32_t>(threshold);
}
