#include "image/ByteOrder.h"
#include "image/ByteSource.h"
#include "image/ImageFile.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <vector>

// Windows device-independent bitmaps: 1, 4 and 8 bits through the colour table, 16 and 32 bits
// through channel masks, 24 bits as blue, green, red. Rows are stored bottom row first unless
// the height is negative (a top-down file, accepted as such). Run-length compressed files are
// not read.

namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;   // the old header with 16-bit sizes
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
constexpr int kMaxPaletteEntries = 256;

struct BmpHeader {
    std::uint32_t pixelOffset = 0;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: top row first
    int bitsPerPixel = 0;
    std::uint32_t compression = kCompressionNone;
    std::uint32_t coloursUsed = 0;
};

struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0; // position of the lowest set bit
    int bits = 0;  // number of set bits

    explicit ChannelMask(std::uint32_t m)
        : mask(m), shift(m == 0 ? 0 : std::countr_zero(m)), bits(std::popcount(m)) {}

    // 16-bit pixels: the channel widened to 8 bits.
    int Widened(std::uint32_t pixel) const
    {
        const std::uint32_t value = (pixel & mask) >> shift;
        // A channel wider than 8 bits keeps its top 8 bits (a shift by 8 - bits would be negative).
        return static_cast<int>((bits <= 8 ? value << (8 - bits) : value >> (bits - 8)) & 0xFF);
    }
    // 32-bit pixels: the channel as it stands, kept to 8 bits.
    int Plain(std::uint32_t pixel) const { return static_cast<int>(((pixel & mask) >> shift) & 0xFF); }
};

bool ReadHeader(CByteSource& source, BmpHeader& header)
{
    std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize> bytes{};
    if (!source.ReadExact(0, {bytes.data(), kFileHeaderSize + 4}))
        return false;
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    header.pixelOffset = ReadLe32(&bytes[10]);
    header.headerSize = ReadLe32(&bytes[14]);
    if (header.headerSize == kCoreHeaderSize) {
        if (!source.ReadExact(0, {bytes.data(), kFileHeaderSize + kCoreHeaderSize}))
            return false;
        header.width = ReadLe16(&bytes[18]);
        header.height = ReadLe16(&bytes[20]);
        header.bitsPerPixel = ReadLe16(&bytes[24]);
        return true;
    }
    if (header.headerSize < kInfoHeaderSize || !source.ReadExact(0, bytes))
        return false;
    header.width = static_cast<std::int32_t>(ReadLe32(&bytes[18]));
    header.height = static_cast<std::int32_t>(ReadLe32(&bytes[22]));
    header.bitsPerPixel = ReadLe16(&bytes[28]);
    header.compression = ReadLe32(&bytes[30]);
    header.coloursUsed = ReadLe32(&bytes[46]);
    return true;
}

// Gray of every palette entry; entries the file does not hold stay black.
void ReadPaletteGrays(CByteSource& source, const BmpHeader& header, std::array<std::uint8_t, kMaxPaletteEntries>& grays)
{
    grays.fill(0);
    const int entrySize = header.headerSize == kCoreHeaderSize ? 3 : 4;
    const int maxEntries = 1 << header.bitsPerPixel;
    const int entries = header.coloursUsed == 0 || header.coloursUsed > static_cast<std::uint32_t>(maxEntries)
                            ? maxEntries
                            : static_cast<int>(header.coloursUsed);
    std::vector<std::uint8_t> table(static_cast<std::size_t>(entries * entrySize));
    const std::size_t got = source.ReadAt(kFileHeaderSize + header.headerSize, table);
    for (std::size_t i = 0; (i + 1) * entrySize <= got; ++i) {
        const std::uint8_t* e = &table[i * entrySize];
        grays[i] = static_cast<std::uint8_t>((e[2] + e[1] + e[0]) / 3);
    }
}

std::uint32_t DefaultMask(int bitsPerPixel, int channel)
{
    static constexpr std::array<std::uint32_t, 3> k16{0x7C00, 0x03E0, 0x001F};
    static constexpr std::array<std::uint32_t, 3> k32{0xFF0000, 0xFF00, 0xFF};
    return bitsPerPixel == 16 ? k16[channel] : k32[channel];
}

} // namespace

bool ReadBmpFile(CByteSource& source, CImageFile& picture)
{
    BmpHeader header;
    if (!ReadHeader(source, header))
        return false;
    const int bpp = header.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    const bool bitFields = header.compression == kCompressionBitFields && (bpp == 16 || bpp == 32);
    if (header.compression != kCompressionNone && !bitFields)
        return false;
    const bool topDown = header.height < 0;
    const std::int64_t width = header.width;
    const std::int64_t height = std::llabs(header.height);
    if (width <= 0 || height <= 0 || !picture.Admits(width, height))
        return false;

    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bpp + 31) / 32 * 4;
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bpp + 7) / 8;
    // The last row may lack its padding; every pixel byte must be in the file.
    if (header.pixelOffset + stride * static_cast<std::uint64_t>(height - 1) + rowBytes > source.Size())
        return false;

    std::array<std::uint8_t, kMaxPaletteEntries> grays{};
    if (bpp <= 8)
        ReadPaletteGrays(source, header, grays);
    std::array<std::uint32_t, 3> masks{DefaultMask(bpp, 0), DefaultMask(bpp, 1), DefaultMask(bpp, 2)};
    if (bitFields) {
        // The three masks follow the 40-byte part of the header (inside the longer headers).
        std::array<std::uint8_t, 12> bytes{};
        if (!source.ReadExact(kFileHeaderSize + kInfoHeaderSize, bytes))
            return false;
        for (int c = 0; c < 3; ++c)
            masks[c] = ReadLe32(&bytes[4 * c]);
    }
    const ChannelMask red(masks[0]), green(masks[1]), blue(masks[2]);

    if (!picture.Allocate(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)))
        return false;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    const auto rows = picture.Storage().Rows();
    for (std::int64_t k = 0; k < height; ++k) {
        if (!source.ReadExact(header.pixelOffset + stride * static_cast<std::uint64_t>(k), row)) {
            picture.Clear();
            return false;
        }
        std::uint8_t* out = rows[static_cast<std::size_t>(topDown ? k : height - 1 - k)];
        for (std::int64_t x = 0; x < width; ++x) {
            const auto i = static_cast<std::size_t>(x);
            switch (bpp) {
            case 1: out[i] = grays[(row[i / 8] >> (7 - i % 8)) & 1]; break;
            case 4: out[i] = grays[(row[i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0x0F]; break;
            case 8: out[i] = grays[row[i]]; break;
            case 16: {
                const std::uint32_t p = ReadLe16(&row[2 * i]);
                out[i] = static_cast<std::uint8_t>((red.Widened(p) + green.Widened(p) + blue.Widened(p)) / 3);
                break;
            }
            case 24: out[i] = static_cast<std::uint8_t>((row[3 * i] + row[3 * i + 1] + row[3 * i + 2]) / 3); break;
            case 32: {
                const std::uint32_t p = ReadLe32(&row[4 * i]);
                out[i] = static_cast<std::uint8_t>((red.Plain(p) + green.Plain(p) + blue.Plain(p)) / 3);
                break;
            }
            default: break;
            }
        }
    }
    return true;
}
