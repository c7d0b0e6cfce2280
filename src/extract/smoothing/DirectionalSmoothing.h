#pragma once

#include "extract/Raster.h"
#include "extract/smoothing/LineKernels.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Low three bits of an auxiliary-raster pixel during the level smoothing: the number of extra
// smoothing passes still due for the pixel.
inline constexpr std::uint8_t kSmoothingLevelMask = 0x07;

// Buffers of the in-place smoothing, kept from pass to pass so that a pass allocates nothing
// unless the image is wider than any before: copies of the rows a pass has begun to overwrite,
// and every kernel's taps as offsets along rows of the current width.
struct SmoothingWorkspace {
    // A kernel with its taps padded to the largest count by taps that weigh nothing.
    struct KernelOffsets {
        std::int32_t centreWeight = 0;
        // Offsets of the two pixels of each tap from the centre, in rows of the current width.
        std::array<std::int32_t, kMaxLineKernelTaps> before{};
        std::array<std::int32_t, kMaxLineKernelTaps> after{};
        std::array<std::int32_t, kMaxLineKernelTaps> weights{};
    };

private:
    friend class DirectionalSmoothingPass;

    void Prepare(std::int32_t width);

    std::int32_t m_width = -1;
    std::vector<std::uint8_t> m_savedRows;
    std::array<KernelOffsets, kOrientationCodeCount> m_kernels{};
};

// One smoothing pass over an image, a row at a time from the top. Every pixel is smoothed from
// the values the image had before the pass although the image is overwritten as the pass goes:
// each row is copied before it is touched, and the copies are kept as long as a kernel can
// reach them. For callers that find the codes of a row only when they reach it; a pass with a
// whole orientation map is SmoothDirectionally.
class DirectionalSmoothingPass {
public:
    DirectionalSmoothingPass(Raster& image, SmoothingWorkspace& workspace);

    bool Done() const { return m_nextRow >= m_image.Height(); }

    // Smooths the next row: column x with the code in the low seven bits of codes[x], and only
    // where selection is empty or holds a nonzero level in selection[x]. A code of 120 or more
    // means no orientation: such a pixel gets the mean of its 3 x 3 neighbourhood. Returns the
    // number of pixels smoothed; rows whose codes or selection do not match the image width are
    // left as they are (and still serve their neighbours).
    std::int32_t SmoothNextRow(std::span<const std::uint8_t> codes, std::span<const std::uint8_t> selection = {});

private:
    // Columns begin..end of the current row; Interior only where every kernel lies inside.
    std::int32_t SmoothInterior(std::int32_t begin, std::int32_t end, std::span<const std::uint8_t> codes,
                                std::span<const std::uint8_t> selection);
    std::int32_t SmoothNearBorder(std::int32_t begin, std::int32_t end, std::span<const std::uint8_t> codes,
                                  std::span<const std::uint8_t> selection);
    std::uint8_t SmoothNearBorder(std::int32_t x, std::int32_t code) const;
    std::uint8_t MeanNearBorder(std::int32_t x) const;
    // Value before the pass at (row + dy, x + dx); the position must be inside the image.
    std::uint8_t Original(std::int32_t x, std::int32_t dy, std::int32_t dx) const;
    bool Inside(std::int32_t x, std::int32_t dy, std::int32_t dx) const;

    Raster& m_image;
    SmoothingWorkspace& m_workspace;
    const LineKernel* m_kernels;
    std::int32_t m_width;
    std::int32_t m_nextRow = 0;
    // The row being smoothed.
    std::int32_t m_row = 0;
    // The copy of the current row; the copies of the rows above it (up to the kernel reach)
    // precede it with the row length as stride, as in the image.
    const std::uint8_t* m_savedRow = nullptr;
    // The current row in the image: from the pixel being smoothed on, the image is untouched.
    std::uint8_t* m_imageRow = nullptr;
};

// Smooths every pixel of the image once along its orientation code (the low seven bits of
// codes; the background bit is ignored). With levels, only pixels whose level (levels &
// kSmoothingLevelMask) is nonzero are smoothed; lowering the levels is the caller's part.
// Returns the number of pixels smoothed; rasters of different sizes smooth nothing.
std::int32_t SmoothDirectionally(Raster& image, const Raster& codes, const Raster* levels,
                                 SmoothingWorkspace& workspace);
