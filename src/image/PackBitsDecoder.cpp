#include "image/PackBitsDecoder.h"

#include <algorithm>

namespace {

// A header byte of -128 is a no-op the writer may insert anywhere.
constexpr int kNoOperation = -128;

} // namespace

bool DecodePackBitsRow(std::span<const std::uint8_t> input, std::size_t& position,
                       std::span<std::uint8_t> row)
{
    std::size_t filled = 0;
    while (filled < row.size()) {
        if (position >= input.size())
            return false;
        const int header = static_cast<std::int8_t>(input[position++]);
        if (header == kNoOperation)
            continue;
        const std::size_t room = row.size() - filled;
        if (header >= 0) {
            const std::size_t count = static_cast<std::size_t>(header) + 1;
            const std::size_t available = input.size() - position;
            const std::size_t used = std::min(count, room);
            if (available < used)
                return false;
            std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(position), used,
                        row.begin() + static_cast<std::ptrdiff_t>(filled));
            filled += used;
            position += std::min(count, available);
        } else {
            if (position >= input.size())
                return false;
            const std::size_t count = static_cast<std::size_t>(1 - header);
            const std::size_t used = std::min(count, room);
            std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(filled), used, input[position++]);
            filled += used;
        }
    }
    return true;
}
