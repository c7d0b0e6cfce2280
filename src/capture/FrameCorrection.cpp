/*
 * Turns a decoded 360 x 292 frame into the 360 x 364 corrected picture, in place and in three
 * passes. Rows are tapered around column 180, then picked with a growing step into a taller image,
 * and last each column moves up by its own shift. The shifts count rows of the stretched picture,
 * so that pass has to come last.
 */
#include "capture/FrameCorrection.h"

#include "capture/CompaqScanner.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int32_t kCentre = kFrameWidth / 2;

struct ShiftRun {
    std::int32_t first;
    std::int32_t last;
    std::uint8_t shift;
};

// Runs of columns with the same shift, left to right.
constexpr ShiftRun kShiftRuns[] = {
    {0, 3, 11},     {4, 14, 10},    {15, 16, 9},    {17, 31, 8},    {32, 40, 7},    {41, 43, 6},
    {44, 44, 5},    {45, 46, 6},    {47, 61, 5},    {62, 64, 4},    {65, 69, 5},    {70, 81, 4},
    {82, 83, 3},    {84, 91, 4},    {92, 98, 3},    {99, 104, 2},   {105, 107, 1},  {108, 122, 2},
    {123, 126, 1},  {127, 130, 0},  {131, 147, 1},  {148, 211, 0},  {212, 229, 1},  {230, 233, 0},
    {234, 237, 1},  {238, 252, 2},  {253, 254, 1},  {255, 260, 2},  {261, 267, 3},  {268, 275, 4},
    {276, 277, 3},  {278, 289, 4},  {290, 294, 5},  {295, 297, 4},  {298, 312, 5},  {313, 314, 6},
    {315, 315, 5},  {316, 318, 6},  {319, 327, 7},  {328, 342, 8},  {343, 344, 9},  {345, 355, 10},
    {356, 359, 11},
};

// The runs must cover columns 0 to 359 without a gap: a column left out would keep shift 0 from
// the zeroed array.
constexpr std::array<std::uint8_t, kFrameWidth> BuildShifts()
{
    std::array<std::uint8_t, kFrameWidth> shifts{};
    for (const ShiftRun& run : kShiftRuns)
        for (std::int32_t c = run.first; c <= run.last; ++c)
            shifts[static_cast<std::size_t>(c)] = run.shift;
    return shifts;
}

constexpr std::array<std::uint8_t, kFrameWidth> kShifts = BuildShifts();

} // namespace

const std::array<std::uint8_t, 360>& CorrectionShifts()
{
    return kShifts;
}

void TaperRow(std::span<std::uint8_t> row, double k)
{
    if (row.size() != static_cast<std::size_t>(kFrameWidth))
        return;
    // Increasing j reads columns at or beyond j on each side, so no copy reads a pixel already
    // overwritten.
    for (std::int32_t j = 0; j < kCentre; ++j) {
        // The cut towards zero picks the source: on row 291 k is about 1.1025, so j = 163 reads
        // offset 179, still in the row, while j = 164 gives 180 and writes 0.
        const auto q = static_cast<std::int32_t>(j * k);
        const bool inside = q < kCentre;
        row[static_cast<std::size_t>(kCentre + j)] = inside ? row[static_cast<std::size_t>(kCentre + q)] : 0;
        row[static_cast<std::size_t>(kCentre - j)] = inside ? row[static_cast<std::size_t>(kCentre - q)] : 0;
    }
}

void CCompaqScanner::Correct(CGIA& image)
{
    // Only a decoded frame can be corrected; anything else is left as it is.
    if (image.GetWidth() != kFrameWidth || image.GetHeight() != kFrameHeight)
        return;

    double k = 1.0;
    for (std::uint8_t* row : image.GetRows()) {
        TaperRow(std::span<std::uint8_t>(row, static_cast<std::size_t>(kFrameWidth)), k);
        k += kTaperStep;
    }

    CGIA stretched;
    stretched.SetSize(kFrameWidth, kCorrectedHeight);
    if (stretched.IsEmpty())
        return;
    const auto source = image.GetRows();
    const auto target = stretched.GetRows();
    double v = kStretchStart;
    for (std::int32_t i = 0; i < kCorrectedHeight; ++i) {
        const auto from = static_cast<std::int32_t>(i * v);
        // The source runs out first: i = 358 takes row 291, i = 359 would take row 292, so the
        // last five target rows get no copy.
        if (from >= kFrameHeight)
            break;
        std::memcpy(target[static_cast<std::size_t>(i)], source[static_cast<std::size_t>(from)],
                    static_cast<std::size_t>(kFrameWidth));
        v += kStretchStep;
    }
    stretched.CopyTo(&image);

    const auto rows = image.GetRows();
    for (std::int32_t c = 0; c < kFrameWidth; ++c) {
        // Going down the column reads each pixel before it is overwritten. With shift 11, row 11
        // lands on row 0 and row 363 on row 352, while rows 353 to 363 keep their values.
        const std::int32_t shift = kShifts[static_cast<std::size_t>(c)];
        for (std::int32_t y = shift; y < kCorrectedHeight; ++y)
            rows[static_cast<std::size_t>(y - shift)][c] = rows[static_cast<std::size_t>(y)][c];
    }
}
