#include "image/RgbBitmap.h"

#include "image/ByteOrder.h"
#include "image/ImageLimits.h"

#include <algorithm>

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint16_t kBitCount = 24;
constexpr std::size_t kBytesPerPixel = 3;
// Pixels per metre written into new files (72 per inch); readers ignore them.
constexpr std::uint32_t kPixelsPerMetre = 2835;

std::size_t PaddedRow(std::int32_t width)
{
    return (std::size_t(width) * kBytesPerPixel + 3) / 4 * 4;
}

void PutLe16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutLe16(out, std::uint16_t(value));
    PutLe16(out, std::uint16_t(value >> 16));
}

} // namespace

std::uint32_t RgbBitmap::Pixel(std::int32_t x, std::int32_t y) const
{
    const std::uint8_t* p = &bgr[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * kBytesPerPixel];
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

bool ReadRgbBitmap(std::span<const std::uint8_t> bytes, RgbBitmap& out)
{
    out = RgbBitmap();
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::uint32_t offset = ReadLe32(&bytes[10]);
    const std::uint32_t headerSize = ReadLe32(&bytes[14]);
    const auto width = static_cast<std::int32_t>(ReadLe32(&bytes[18]));
    const auto height = static_cast<std::int32_t>(ReadLe32(&bytes[22]));
    const std::uint16_t bitCount = ReadLe16(&bytes[28]);
    const std::uint32_t compression = ReadLe32(&bytes[30]);
    if (headerSize != kInfoHeaderSize || bitCount != kBitCount || compression != 0 || width <= 0 || height <= 0 ||
        std::int64_t(width) * height > kMaxImagePixels)
        return false;
    const std::size_t stride = PaddedRow(width);
    // The last row needs its pixels, not its padding.
    const std::size_t rowBytes = std::size_t(width) * kBytesPerPixel;
    if (offset > bytes.size() || (bytes.size() - offset) < stride * std::size_t(height - 1) + rowBytes)
        return false;
    out.width = width;
    out.height = height;
    out.bgr.resize(rowBytes * std::size_t(height));
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = &bytes[offset + stride * std::size_t(y)];
        std::copy(row, row + rowBytes, out.bgr.begin() + std::ptrdiff_t(rowBytes * std::size_t(y)));
    }
    return true;
}

std::vector<std::uint8_t> WriteRgbBitmap(const RgbBitmap& picture)
{
    const std::size_t stride = PaddedRow(picture.width);
    const std::size_t rowBytes = std::size_t(picture.width) * kBytesPerPixel;
    const std::size_t pixels = stride * std::size_t(picture.height);
    const std::size_t offset = kFileHeaderSize + kInfoHeaderSize;
    std::vector<std::uint8_t> out;
    out.reserve(offset + pixels);
    out.push_back('B');
    out.push_back('M');
    PutLe32(out, std::uint32_t(offset + pixels));
    PutLe32(out, 0);
    PutLe32(out, std::uint32_t(offset));
    PutLe32(out, kInfoHeaderSize);
    PutLe32(out, std::uint32_t(picture.width));
    PutLe32(out, std::uint32_t(picture.height));
    PutLe16(out, 1);
    PutLe16(out, kBitCount);
    PutLe32(out, 0);
    PutLe32(out, std::uint32_t(pixels));
    PutLe32(out, kPixelsPerMetre);
    PutLe32(out, kPixelsPerMetre);
    PutLe32(out, 0);
    PutLe32(out, 0);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        const auto* row = &picture.bgr[rowBytes * std::size_t(y)];
        out.insert(out.end(), row, row + rowBytes);
        out.insert(out.end(), stride - rowBytes, 0);
    }
    return out;
}
