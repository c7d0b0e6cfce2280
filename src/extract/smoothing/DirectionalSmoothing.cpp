#include "extract/smoothing/DirectionalSmoothing.h"

#include <algorithm>
#include <utility>

namespace {

// A pixel's kernel reaches rows up to this many above it, and the row being smoothed is
// overwritten as it goes: these are the rows whose values from before the pass must be kept.
constexpr std::int32_t kSavedRows = kLineKernelReach + 1;
// Each row is saved twice, kSavedRows apart, so that the kept rows always lie one above the
// other in order and a kernel reads them with fixed offsets.
constexpr std::int32_t kSavedSlots = 2 * kSavedRows;

constexpr std::int32_t kNoOrientation = kOrientationCodeCount;
constexpr std::int32_t kMeanRadius = 1;
constexpr std::int32_t kMeanArea = 9;

// Pixels above the current one, or left of it on its row, are already overwritten: their values
// from before the pass are in the saved copies.
constexpr bool IsOverwritten(std::int32_t dy, std::int32_t dx) { return dy < 0 || (dy == 0 && dx < 0); }

// All slots of a kernel unrolled: no loop to leave at a count that changes from pixel to pixel.
template <std::size_t... Tap>
std::int32_t TapSum(const SmoothingWorkspace::KernelOffsets& kernel, const std::uint8_t* before,
                    const std::uint8_t* after, std::index_sequence<Tap...>)
{
    return ((kernel.weights[Tap] * (before[kernel.before[Tap]] + after[kernel.after[Tap]])) + ...);
}

} // namespace

void SmoothingWorkspace::Prepare(std::int32_t width)
{
    if (width == m_width)
        return;
    m_width = width;
    m_savedRows.resize(static_cast<std::size_t>(kSavedSlots) * static_cast<std::size_t>(width));
    for (std::int32_t c = 0; c < kOrientationCodeCount; ++c) {
        const LineKernel& kernel = LineKernels()[c];
        KernelOffsets& target = m_kernels[c];
        target.centreWeight = kernel.centreWeight;
        // Unused slots weigh nothing, so every kernel runs the same number of taps.
        target.before.fill(0);
        target.after.fill(0);
        target.weights.fill(0);
        for (std::int32_t t = 0; t < kernel.tapCount; ++t) {
            target.before[t] = kernel.taps[t].dy * width + kernel.taps[t].dx;
            target.after[t] = -target.before[t];
            target.weights[t] = kernel.taps[t].weight;
        }
    }
}

DirectionalSmoothingPass::DirectionalSmoothingPass(Raster& image, SmoothingWorkspace& workspace)
    : m_image(image), m_workspace(workspace), m_kernels(LineKernels().data()), m_width(image.Width())
{
    m_workspace.Prepare(m_width);
}

std::int32_t DirectionalSmoothingPass::SmoothNextRow(std::span<const std::uint8_t> codes,
                                                     std::span<const std::uint8_t> selection)
{
    if (Done())
        return 0;
    const std::int32_t row = m_nextRow++;
    m_row = row;
    const auto width = static_cast<std::size_t>(m_width);
    m_imageRow = m_image.Row(row);
    std::uint8_t* saved = m_workspace.m_savedRows.data();
    const std::int32_t slot = row % kSavedRows;
    std::copy_n(m_imageRow, width, saved + slot * width);
    std::copy_n(m_imageRow, width, saved + (slot + kSavedRows) * width);
    // The slot of the row reach above the current one, counted in the lower copy.
    const std::int32_t topSlot = (row + 1) % kSavedRows;
    m_savedRow = saved + (topSlot + kLineKernelReach) * width;

    if (codes.size() != width || (!selection.empty() && selection.size() != width))
        return 0;

    // Columns where every kernel lies inside the image; none in a row near the top or bottom.
    const bool rowInterior = row >= kLineKernelReach && row + kLineKernelReach < m_image.Height();
    const std::int32_t interiorBegin = rowInterior ? std::min(kLineKernelReach, m_width) : m_width;
    const std::int32_t interiorEnd = rowInterior ? std::max(m_width - kLineKernelReach, interiorBegin) : m_width;
    return SmoothNearBorder(0, interiorBegin, codes, selection) +
           SmoothInterior(interiorBegin, interiorEnd, codes, selection) +
           SmoothNearBorder(interiorEnd, m_width, codes, selection);
}

std::int32_t DirectionalSmoothingPass::SmoothInterior(std::int32_t begin, std::int32_t end,
                                                      std::span<const std::uint8_t> codes,
                                                      std::span<const std::uint8_t> selection)
{
    const SmoothingWorkspace::KernelOffsets* kernels = m_workspace.m_kernels.data();
    const std::int32_t w = m_width;
    const bool selective = !selection.empty();
    const std::uint8_t* savedRow = m_savedRow;
    std::uint8_t* imageRow = m_imageRow;
    std::int32_t smoothed = 0;
    for (std::int32_t x = begin; x < end; ++x) {
        if (selective && (selection[x] & kSmoothingLevelMask) == 0)
            continue;
        // Every tap pair has one pixel above or left of the centre (overwritten: read the copy)
        // and its reflection below or right (untouched: read the image).
        const std::uint8_t* before = savedRow + x;
        const std::uint8_t* after = imageRow + x;
        const std::int32_t code = codes[x] & kCodeMask;
        std::int32_t value;
        if (code >= kNoOrientation) {
            value = (before[-w - 1] + before[-w] + before[-w + 1] + before[-1] + after[0] + after[1] + after[w - 1] +
                     after[w] + after[w + 1]) /
                    kMeanArea;
        } else {
            const SmoothingWorkspace::KernelOffsets& kernel = kernels[code];
            value = (kernel.centreWeight * after[0] +
                     TapSum(kernel, before, after, std::make_index_sequence<kMaxLineKernelTaps>())) /
                    kLineKernelTotal;
        }
        imageRow[x] = static_cast<std::uint8_t>(value);
        ++smoothed;
    }
    return smoothed;
}

std::int32_t DirectionalSmoothingPass::SmoothNearBorder(std::int32_t begin, std::int32_t end,
                                                        std::span<const std::uint8_t> codes,
                                                        std::span<const std::uint8_t> selection)
{
    std::int32_t smoothed = 0;
    for (std::int32_t x = begin; x < end; ++x) {
        if (!selection.empty() && (selection[x] & kSmoothingLevelMask) == 0)
            continue;
        const std::int32_t code = codes[x] & kCodeMask;
        m_imageRow[x] = code >= kNoOrientation ? MeanNearBorder(x) : SmoothNearBorder(x, code);
        ++smoothed;
    }
    return smoothed;
}

std::uint8_t DirectionalSmoothingPass::SmoothNearBorder(std::int32_t x, std::int32_t code) const
{
    const LineKernel& kernel = m_kernels[code];
    std::int32_t sum = kernel.centreWeight * m_imageRow[x];
    std::int32_t total = kernel.centreWeight;
    for (std::int32_t t = 0; t < kernel.tapCount; ++t) {
        const LineTap& tap = kernel.taps[t];
        // The two pixels of a pair are counted apart: near a border one may be outside.
        if (Inside(x, tap.dy, tap.dx)) {
            sum += tap.weight * Original(x, tap.dy, tap.dx);
            total += tap.weight;
        }
        if (Inside(x, -tap.dy, -tap.dx)) {
            sum += tap.weight * Original(x, -tap.dy, -tap.dx);
            total += tap.weight;
        }
    }
    return static_cast<std::uint8_t>(sum / total);
}

std::uint8_t DirectionalSmoothingPass::MeanNearBorder(std::int32_t x) const
{
    std::int32_t sum = 0;
    std::int32_t count = 0;
    for (std::int32_t dy = -kMeanRadius; dy <= kMeanRadius; ++dy) {
        for (std::int32_t dx = -kMeanRadius; dx <= kMeanRadius; ++dx) {
            if (Inside(x, dy, dx)) {
                sum += Original(x, dy, dx);
                ++count;
            }
        }
    }
    return static_cast<std::uint8_t>(sum / count);
}

std::uint8_t DirectionalSmoothingPass::Original(std::int32_t x, std::int32_t dy, std::int32_t dx) const
{
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(dy) * m_width + x + dx;
    return IsOverwritten(dy, dx) ? m_savedRow[offset] : m_imageRow[offset];
}

bool DirectionalSmoothingPass::Inside(std::int32_t x, std::int32_t dy, std::int32_t dx) const
{
    return static_cast<std::uint32_t>(x + dx) < static_cast<std::uint32_t>(m_width) &&
           static_cast<std::uint32_t>(m_row + dy) < static_cast<std::uint32_t>(m_image.Height());
}

std::int32_t SmoothDirectionally(Raster& image, const Raster& codes, const Raster* levels,
                                 SmoothingWorkspace& workspace)
{
    const auto sameSize = [&image](const Raster& other) {
        return other.Width() == image.Width() && other.Height() == image.Height();
    };
    if (!sameSize(codes) || (levels != nullptr && !sameSize(*levels)))
        return 0;
    const auto width = static_cast<std::size_t>(image.Width());
    DirectionalSmoothingPass pass(image, workspace);
    std::int32_t smoothed = 0;
    for (std::int32_t y = 0; y < image.Height(); ++y) {
        const std::span<const std::uint8_t> selection =
            levels != nullptr ? std::span<const std::uint8_t>(levels->Row(y), width) : std::span<const std::uint8_t>();
        smoothed += pass.SmoothNextRow(std::span<const std::uint8_t>(codes.Row(y), width), selection);
    }
    return smoothed;
}
