#include "image/TiffLayout.h"

#include "image/TiffDirectory.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint32_t kNoRowsPerStrip = 0;

void PlanStrips(const CTiffDirectory& directory, TiffPixels pixels, TiffLayout& layout)
{
    layout.tiled = false;
    layout.bytesPerRow = TiffBytesPerRow(pixels, layout.width);
    layout.unitLength = directory.Value(TiffTag::RowsPerStrip, kNoRowsPerStrip);
    // Without RowsPerStrip the first strip's size tells it, as if it were uncompressed.
    if (layout.unitLength == kNoRowsPerStrip)
        layout.unitLength = layout.byteCounts[0] / layout.bytesPerRow;
}

bool PlanTiles(const CTiffDirectory& directory, TiffPixels pixels, TiffLayout& layout)
{
    layout.tiled = true;
    layout.tileWidth = directory.Value(TiffTag::TileWidth, 0);
    layout.unitLength = directory.Value(TiffTag::TileLength, 0);
    if (layout.tileWidth == 0 || layout.unitLength == 0)
        return false;
    layout.bytesPerRow = TiffBytesPerRow(pixels, layout.tileWidth);
    if (layout.bytesPerRow > std::numeric_limits<std::uint64_t>::max() / layout.unitLength)
        return false;
    layout.tilesAcross = (layout.width + layout.tileWidth - 1) / layout.tileWidth;
    const std::uint64_t tilesDown = (layout.height + layout.unitLength - 1) / layout.unitLength;
    // Missing tiles would leave holes of black in the picture.
    return layout.UnitCount() >= layout.tilesAcross * tilesDown;
}

} // namespace

std::uint64_t TiffBytesPerRow(TiffPixels pixels, std::uint64_t width)
{
    switch (pixels) {
    case TiffPixels::Bilevel: return (width + 7) / 8;
    case TiffPixels::Nibble: return (width + 1) / 2;
    case TiffPixels::Byte: return width;
    case TiffPixels::Rgb: return 3 * width;
    }
    return 0;
}

TiffUnit TiffLayout::Unit(std::size_t index) const
{
    TiffUnit unit;
    unit.offset = offsets[index];
    unit.byteCount = byteCounts[index];
    if (tiled) {
        const std::uint64_t x = index % tilesAcross * tileWidth;
        const std::uint64_t y = index / tilesAcross * unitLength;
        unit.decodedRows = unitLength;
        unit.decodedSize = unitLength * bytesPerRow;
        if (y >= height)
            return unit;
        // The parts of a tile beyond the right and bottom edges are dropped.
        unit.x = static_cast<std::uint32_t>(x);
        unit.y = static_cast<std::uint32_t>(y);
        unit.columns = static_cast<std::uint32_t>(std::min<std::uint64_t>(tileWidth, width - x));
        unit.rows = static_cast<std::uint32_t>(std::min<std::uint64_t>(unitLength, height - y));
        return unit;
    }
    const std::uint64_t y = index * unitLength;
    if (y >= height)
        return unit;
    // The last strip takes every remaining row, whatever RowsPerStrip says.
    const std::uint64_t remaining = height - y;
    const bool last = index + 1 == UnitCount();
    unit.y = static_cast<std::uint32_t>(y);
    unit.columns = width;
    unit.rows = static_cast<std::uint32_t>(last ? remaining : std::min(unitLength, remaining));
    unit.decodedRows = unit.rows;
    unit.decodedSize = unit.rows * bytesPerRow;
    return unit;
}

bool PlanTiffLayout(const CTiffDirectory& directory, CByteSource& source, TiffPixels pixels,
                    std::uint32_t width, std::uint32_t height, TiffLayout& layout)
{
    layout = TiffLayout{};
    layout.width = width;
    layout.height = height;
    bool tiled = false;
    if (!directory.ReadArray(source, TiffTag::StripOffsets, layout.offsets) ||
        !directory.ReadArray(source, TiffTag::StripByteCounts, layout.byteCounts)) {
        if (!directory.ReadArray(source, TiffTag::TileOffsets, layout.offsets) ||
            !directory.ReadArray(source, TiffTag::TileByteCounts, layout.byteCounts))
            return false;
        tiled = true;
    }
    if (layout.byteCounts.empty() || layout.offsets.size() != layout.byteCounts.size())
        return false;
    if (tiled)
        return PlanTiles(directory, pixels, layout);
    PlanStrips(directory, pixels, layout);
    return true;
}
