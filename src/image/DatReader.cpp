#include "image/ByteOrder.h"
#include "image/ByteSource.h"
#include "image/ImageFile.h"

#include <array>

namespace {
// Three leading words are not interpreted; height comes before width.
constexpr std::uint64_t kHeightOffset = 12;
constexpr std::uint64_t kWidthOffset = 16;
constexpr std::uint64_t kHeaderSize = 20;
}

bool ReadDatFile(CByteSource& source, CImageFile& picture)
{
    std::array<std::uint8_t, kHeaderSize> header{};
    if (!source.ReadExact(0, header))
        return false;
    const auto height = static_cast<std::int32_t>(ReadLe32(header.data() + kHeightOffset));
    const auto width = static_cast<std::int32_t>(ReadLe32(header.data() + kWidthOffset));
    if (width <= 0 || height <= 0)
        return false;
    // A short file fails on its first short row anyway; checking first avoids obtaining storage
    // for a header that promises more than the file holds.
    if (source.Size() < kHeaderSize + static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height))
        return false;
    if (!picture.Allocate(width, height))
        return false;
    std::uint64_t offset = kHeaderSize;
    for (std::uint8_t* row : picture.Storage().Rows()) {
        if (!source.ReadExact(offset, {row, static_cast<std::size_t>(width)})) {
            picture.Clear();
            return false;
        }
        offset += static_cast<std::uint64_t>(width);
    }
    // The trailer word follows; it carries nothing the reader needs, and its absence is no error.
    return true;
}
