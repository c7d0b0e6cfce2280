#pragma once

#include "extract/Raster.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Truncated division of window sums by their pixel counts without an integer division per
// pixel: the reciprocal of the last count is kept (counts change only near the border), and the
// small margin covers the rounding of the product. Exact for sums below 2^24 and counts below
// 2^12, where a quotient that is not whole lies at least 1/count from the next whole number.
class WindowMean {
public:
    std::int32_t operator()(std::int32_t sum, std::int32_t count)
    {
        if (count != m_count) {
            m_count = count;
            m_inverse = 1.0 / count;
        }
        return static_cast<std::int32_t>(sum * m_inverse + 1e-7);
    }

private:
    std::int32_t m_count = 0;
    double m_inverse = 0.0;
};

// True when value >= the truncated mean sum / count, without dividing.
inline bool AtLeastMean(std::int32_t value, std::int32_t sum, std::int32_t count)
{
    return sum < (value + 1) * count;
}

// Sums over clipped square windows with running sums: one column sum per image column over the
// rows of the window, updated by the row that enters and the row that leaves, and a running row
// sum over the column sums. Constant work per pixel whatever the radius.
class WindowSums {
public:
    // Calls emit(x, y, sum, count) for every pixel in row order, where sum is the sum of
    // value(x', y') over the (2r + 1)^2 window around (x, y) clipped to the image and count the
    // number of pixels inside it. rowValues(y) gives row y as something indexable by column.
    template <typename RowValues, typename Emit>
    void Run(std::int32_t width, std::int32_t height, std::int32_t radius, RowValues rowValues, Emit emit)
    {
        if (width <= 0 || height <= 0)
            return;
        m_columns.assign(static_cast<std::size_t>(width), 0);
        std::int32_t* columns = m_columns.data();
        const auto addRow = [&](std::int32_t y, std::int32_t sign) {
            const auto row = rowValues(y);
            for (std::int32_t x = 0; x < width; ++x)
                columns[x] += sign * static_cast<std::int32_t>(row[x]);
        };
        for (std::int32_t y = 0; y <= std::min(radius, height - 1); ++y)
            addRow(y, 1);
        for (std::int32_t y = 0; y < height; ++y) {
            if (y > 0) {
                if (y + radius < height)
                    addRow(y + radius, 1);
                if (y - radius - 1 >= 0)
                    addRow(y - radius - 1, -1);
            }
            const std::int32_t rowsInside = std::min(y + radius, height - 1) - std::max(y - radius, 0) + 1;
            // Three stretches: the window grows at the left border, slides with a constant
            // count in the interior, and shrinks at the right border.
            std::int32_t sum = 0;
            for (std::int32_t x = 0; x <= std::min(radius, width - 1); ++x)
                sum += columns[x];
            const auto columnsInside = [&](std::int32_t x) {
                return std::min(x + radius, width - 1) - std::max(x - radius, 0) + 1;
            };
            const std::int32_t interiorBegin = std::min(radius + 1, width);
            const std::int32_t interiorEnd = std::max(interiorBegin, width - radius);
            std::int32_t x = 0;
            emit(x, y, sum, rowsInside * columnsInside(x));
            for (x = 1; x < interiorBegin; ++x) {
                if (x + radius < width)
                    sum += columns[x + radius];
                emit(x, y, sum, rowsInside * columnsInside(x));
            }
            const std::int32_t interiorCount = rowsInside * (2 * radius + 1);
            for (; x < interiorEnd; ++x) {
                sum += columns[x + radius] - columns[x - radius - 1];
                emit(x, y, sum, interiorCount);
            }
            for (; x < width; ++x) {
                if (x + radius < width)
                    sum += columns[x + radius];
                if (x - radius - 1 >= 0)
                    sum -= columns[x - radius - 1];
                emit(x, y, sum, rowsInside * columnsInside(x));
            }
        }
    }

    // The same over the bytes of a raster.
    template <typename Emit>
    void Run(const Raster& source, std::int32_t radius, Emit emit)
    {
        Run(source.Width(), source.Height(), radius, [&](std::int32_t y) { return source.Row(y); }, emit);
    }

private:
    std::vector<std::int32_t> m_columns;
};
