#include "image/LzwDecoder.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr std::uint32_t kClearCode = 256;
constexpr std::uint32_t kEndCode = 257;
constexpr std::uint32_t kFirstFreeCode = 258;
constexpr std::uint32_t kTableSize = 4096;
constexpr std::uint32_t kMinCodeWidth = 9;
constexpr std::uint32_t kMaxCodeWidth = 12;

// Codes are read most significant bit first, across byte boundaries.
class CCodeReader {
public:
    explicit CCodeReader(std::span<const std::uint8_t> input) : m_input(input) {}

    // False when fewer than `width` bits are left.
    bool Next(std::uint32_t width, std::uint32_t& code)
    {
        while (m_bitCount < width) {
            if (m_position == m_input.size())
                return false;
            m_bits = (m_bits << 8) | m_input[m_position++];
            m_bitCount += 8;
        }
        m_bitCount -= width;
        code = m_bits >> m_bitCount;
        m_bits &= (1u << m_bitCount) - 1;
        return true;
    }

private:
    std::span<const std::uint8_t> m_input;
    std::size_t m_position = 0;
    std::uint32_t m_bits = 0;
    std::uint32_t m_bitCount = 0;
};

// The string table: every code is its prefix code plus one last byte; the first byte and the
// length are kept so a string can be written back to front without a stack.
struct LzwTable {
    std::array<std::uint16_t, kTableSize> prefix{};
    std::array<std::uint8_t, kTableSize> last{};
    std::array<std::uint8_t, kTableSize> first{};
    std::array<std::uint16_t, kTableSize> length{};
};

// The writer switches to the next width when the table reaches one less than the current
// width's largest code ("early change"), and the reader must follow it.
std::uint32_t CodeWidthFor(std::uint32_t nextCode)
{
    if (nextCode + 1 >= (1u << 11))
        return kMaxCodeWidth;
    if (nextCode + 1 >= (1u << 10))
        return 11;
    if (nextCode + 1 >= (1u << 9))
        return 10;
    return kMinCodeWidth;
}

// Writes the string of `code` at `position`, cut at the end of the output; returns the new
// position.
std::size_t WriteString(const LzwTable& table, std::uint32_t code, std::span<std::uint8_t> output,
                        std::size_t position)
{
    const std::size_t length = table.length[code];
    const std::size_t room = output.size() - position;
    std::size_t index = length;
    while (index > 0) {
        --index;
        if (index < room)
            output[position + index] = table.last[code];
        code = table.prefix[code];
    }
    return position + std::min(length, room);
}

} // namespace

bool DecodeLzw(std::span<const std::uint8_t> input, std::span<std::uint8_t> output)
{
    LzwTable table;
    for (std::uint32_t i = 0; i < kClearCode; ++i) {
        table.last[i] = static_cast<std::uint8_t>(i);
        table.first[i] = static_cast<std::uint8_t>(i);
        table.length[i] = 1;
    }

    CCodeReader reader(input);
    std::uint32_t code = 0;
    if (output.empty())
        return true;
    if (!reader.Next(kMinCodeWidth, code) || code != kClearCode)
        return false;

    std::uint32_t nextCode = kFirstFreeCode;
    std::uint32_t width = kMinCodeWidth;
    bool havePrevious = false;
    std::uint32_t previous = 0;
    std::size_t position = 0;
    while (position < output.size()) {
        if (!reader.Next(width, code) || code == kEndCode)
            return false;
        if (code == kClearCode) {
            nextCode = kFirstFreeCode;
            width = kMinCodeWidth;
            havePrevious = false;
            continue;
        }
        if (!havePrevious) {
            if (code >= kClearCode)
                return false;
            position = WriteString(table, code, output, position);
        } else {
            if (code > nextCode)
                return false;
            if (nextCode < kTableSize) {
                // A code equal to the next free one is the string just being defined: the
                // previous string followed by its own first byte.
                const std::uint8_t extra = code == nextCode ? table.first[previous] : table.first[code];
                table.prefix[nextCode] = static_cast<std::uint16_t>(previous);
                table.last[nextCode] = extra;
                table.first[nextCode] = table.first[previous];
                table.length[nextCode] = static_cast<std::uint16_t>(table.length[previous] + 1);
                ++nextCode;
                width = CodeWidthFor(nextCode);
            }
            position = WriteString(table, code, output, position);
        }
        previous = code;
        havePrevious = true;
    }
    return true;
}
