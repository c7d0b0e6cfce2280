#pragma once

// Hand-made TIFF files and LZW code streams for the reader's tests: every entry, value field
// and code is written as the test says, so malformed files are as easy to state as good ones.
// The tag and type numbers are spelled out here again, independent of the reader's own.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tifftest {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kByte = 1;
constexpr std::uint16_t kAscii = 2;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kRational = 5;
constexpr std::uint16_t kSByte = 6;
constexpr std::uint16_t kSShort = 8;
constexpr std::uint16_t kSLong = 9;

constexpr std::uint16_t kImageWidth = 256;
constexpr std::uint16_t kImageLength = 257;
constexpr std::uint16_t kBitsPerSample = 258;
constexpr std::uint16_t kCompression = 259;
constexpr std::uint16_t kPhotometric = 262;
constexpr std::uint16_t kFillOrder = 266;
constexpr std::uint16_t kStripOffsets = 273;
constexpr std::uint16_t kSamplesPerPixel = 277;
constexpr std::uint16_t kRowsPerStrip = 278;
constexpr std::uint16_t kStripByteCounts = 279;
constexpr std::uint16_t kColorMap = 320;
constexpr std::uint16_t kTileWidth = 322;
constexpr std::uint16_t kTileLength = 323;
constexpr std::uint16_t kTileOffsets = 324;
constexpr std::uint16_t kTileByteCounts = 325;

constexpr std::uint32_t kLzw = 5;
constexpr std::uint32_t kPackBits = 32773;

inline std::uint32_t TypeSize(std::uint16_t type)
{
    switch (type) {
    case kShort:
    case kSShort: return 2;
    case kLong:
    case kSLong: return 4;
    case kRational: return 8;
    default: return 1;
    }
}

// Writes TIFF files byte by byte, so a test states exactly which entries and values a file has.
// Pixel data follows the header, then the arrays that do not fit in an entry, then the
// directory.
class CTiffBuilder {
public:
    explicit CTiffBuilder(bool bigEndian = false) : m_bigEndian(bigEndian), m_bytes(8, 0) {}

    std::uint32_t AddData(const Bytes& data)
    {
        const auto offset = static_cast<std::uint32_t>(m_bytes.size());
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        return offset;
    }

    // An entry holding `values` as the type says: in the entry when they fit, else after it.
    CTiffBuilder& Set(std::uint16_t tag, std::uint16_t type, const std::vector<std::uint32_t>& values)
    {
        Bytes payload;
        for (std::uint32_t v : values)
            Put(payload, v, TypeSize(type));
        return Store({tag, type, static_cast<std::uint32_t>(values.size()), payload, false});
    }

    // An entry exactly as given, its 4-byte value field included.
    CTiffBuilder& SetRaw(std::uint16_t tag, std::uint16_t type, std::uint32_t count, const Bytes& field)
    {
        return Store({tag, type, count, field, true});
    }

    // A further entry, even for a tag the directory already has.
    CTiffBuilder& AppendRaw(std::uint16_t tag, std::uint16_t type, std::uint32_t count, const Bytes& field)
    {
        m_entries.push_back({tag, type, count, field, true});
        return *this;
    }

    CTiffBuilder& Remove(std::uint16_t tag)
    {
        std::erase_if(m_entries, [tag](const Entry& e) { return e.tag == tag; });
        return *this;
    }

    // Encodes a value in the file's byte order.
    void Put(Bytes& out, std::uint64_t value, std::uint32_t size) const
    {
        for (std::uint32_t i = 0; i < size; ++i) {
            const std::uint32_t shift = 8 * (m_bigEndian ? size - 1 - i : i);
            out.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    Bytes Field16(std::uint16_t value) const
    {
        Bytes field;
        Put(field, value, 2);
        field.resize(4, 0);
        return field;
    }
    Bytes Field32(std::uint32_t value) const
    {
        Bytes field;
        Put(field, value, 4);
        return field;
    }

    Bytes magic;                             // the first two bytes; "II" or "MM" when empty
    std::optional<std::uint32_t> firstIfd;   // instead of the directory's real offset
    std::uint16_t extraEntryCount = 0;       // entries the count claims beyond those written
    bool nextIfdLoops = false;               // the next-directory offset names this directory

    Bytes Build() const
    {
        Bytes out = m_bytes;
        const Bytes order = magic.empty() ? Bytes(2, m_bigEndian ? 'M' : 'I') : magic;
        std::copy(order.begin(), order.end(), out.begin());
        Bytes version;
        Put(version, 42, 2);
        std::copy(version.begin(), version.end(), out.begin() + 2);

        std::vector<Bytes> fields;
        for (const Entry& entry : m_entries) {
            if (entry.raw || entry.payload.size() <= 4) {
                Bytes field = entry.payload;
                field.resize(4, 0);
                fields.push_back(field);
            } else {
                fields.push_back(Field32(static_cast<std::uint32_t>(out.size())));
                out.insert(out.end(), entry.payload.begin(), entry.payload.end());
            }
        }
        const auto ifd = static_cast<std::uint32_t>(out.size());
        Put(out, m_entries.size() + extraEntryCount, 2);
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            Put(out, m_entries[i].tag, 2);
            Put(out, m_entries[i].type, 2);
            Put(out, m_entries[i].count, 4);
            out.insert(out.end(), fields[i].begin(), fields[i].end());
        }
        Put(out, nextIfdLoops ? ifd : 0, 4);

        Bytes header;
        Put(header, firstIfd.value_or(ifd), 4);
        std::copy(header.begin(), header.end(), out.begin() + 4);
        return out;
    }

private:
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t count;
        Bytes payload;
        bool raw;
    };

    CTiffBuilder& Store(Entry entry)
    {
        Remove(entry.tag);
        m_entries.push_back(std::move(entry));
        return *this;
    }

    bool m_bigEndian;
    Bytes m_bytes;
    std::vector<Entry> m_entries;
};

// Packs (code, width) pairs most significant bit first, as TIFF LZW stores them.
inline Bytes PackCodes(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& codes)
{
    Bytes out;
    std::uint64_t bits = 0;
    std::uint32_t count = 0;
    for (const auto& [code, width] : codes) {
        bits = (bits << width) | code;
        count += width;
        while (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
        }
    }
    if (count > 0)
        out.push_back(static_cast<std::uint8_t>(bits << (8 - count)));
    return out;
}

inline Bytes PackCodes9(const std::vector<std::uint32_t>& codes)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    for (std::uint32_t code : codes)
        pairs.emplace_back(code, 9);
    return PackCodes(pairs);
}

} // namespace tifftest
