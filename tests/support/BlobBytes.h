#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// Little-endian byte builders for hand-made blobs.

inline std::vector<std::uint8_t> Le32(std::initializer_list<std::int32_t> words)
{
    std::vector<std::uint8_t> out;
    for (std::int32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> (8 * i)));
    return out;
}

inline void Append16(std::vector<std::uint8_t>& out, std::initializer_list<int> values)
{
    for (int v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
}

// A version 1.3 minutia blob with the arrays in the usual order after the 28-byte header;
// angles in degrees (16 bits each) or in 1/255 turns (a byte each).
inline std::vector<std::uint8_t> LegacyBlob(const std::vector<int>& xs, const std::vector<int>& ys,
                                            const std::vector<int>& angles, bool byteAngles)
{
    const auto n = static_cast<std::int32_t>(xs.size());
    const std::int32_t length = 28 + 4 * n + (byteAngles ? n : 2 * n);
    std::vector<std::uint8_t> blob = Le32({length, 0, 0, n, 28, 28 + 2 * n, 28 + 4 * n});
    for (int x : xs)
        Append16(blob, {x});
    for (int y : ys)
        Append16(blob, {y});
    for (int a : angles) {
        if (byteAngles)
            blob.push_back(static_cast<std::uint8_t>(a));
        else
            Append16(blob, {a});
    }
    return blob;
}
