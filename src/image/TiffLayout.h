#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CByteSource;
class CTiffDirectory;

// How the samples of one pixel are stored: one bit, one nibble (high nibble first), one byte,
// or three bytes red, green, blue.
enum class TiffPixels { Bilevel, Nibble, Byte, Rgb };

// Bytes of one stored row of `width` pixels.
std::uint64_t TiffBytesPerRow(TiffPixels pixels, std::uint64_t width);

// One strip or tile: where its bytes are, how much it decodes to, and which part of the
// picture it covers (`rows` is 0 for one that covers nothing).
struct TiffUnit {
    std::uint64_t offset = 0;
    std::uint64_t byteCount = 0;
    std::uint64_t decodedRows = 0;
    std::uint64_t decodedSize = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
};

// The strips or tiles of the picture, in file order.
struct TiffLayout {
    bool tiled = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Rows per strip, or the tile length.
    std::uint64_t unitLength = 0;
    std::uint64_t tileWidth = 0;
    std::uint64_t tilesAcross = 0;
    std::uint64_t bytesPerRow = 0;
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> byteCounts;

    std::size_t UnitCount() const { return byteCounts.size(); }
    TiffUnit Unit(std::size_t index) const;
};

// Strips when StripOffsets and StripByteCounts can be read, else tiles. False when neither can,
// when the offsets and byte counts disagree in number, when there are none, or when the tiles
// leave part of the picture uncovered.
bool PlanTiffLayout(const CTiffDirectory& directory, CByteSource& source, TiffPixels pixels,
                    std::uint32_t width, std::uint32_t height, TiffLayout& layout);
