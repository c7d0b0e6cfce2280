/*
 * Converts minutia and singular-point sets to and from little-endian byte blobs, and reads an
 * older minutia layout. The current layouts hold a short header followed by one complete 16-bit
 * array after another, not one record per point; the minutia blob ends with the grid bytes.
 * Readers zero the counts first and set them only once the length checks have passed, so a failed
 * read leaves an empty set.
 */
#include "extract/FeatureBlob.h"

#include "image/ByteOrder.h"

#include <algorithm>

namespace {

constexpr std::size_t kMinutiaHeader = 8;
constexpr std::size_t kSingularHeader = 4;
constexpr std::size_t kLegacyHeader = 28;

void PutLe32(Blob& out, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Keeps the low 16 bits of each value. A -1 is stored as FF FF, which comes back as -1 through
// Signed16 but as 65535 through Unsigned16.
void PutLe16Array(Blob& out, const std::int32_t* values, int n)
{
    for (int i = 0; i < n; ++i) {
        const auto v = static_cast<std::uint32_t>(values[i]);
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
}

std::int32_t Unsigned16(const std::uint8_t* p) { return ReadLe16(p); }
std::int32_t Signed16(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadLe16(p)); }

template <typename Convert>
void GetLe16Array(const std::uint8_t* p, std::int32_t* values, int n, Convert convert)
{
    for (int i = 0; i < n; ++i)
        values[i] = convert(p + 2 * i);
}

bool InRange(std::int32_t value, int high) { return value >= 0 && value <= high; }

} // namespace

// An out-of-range count or grid size is written as 0, which drops that part altogether. Two
// minutiae and a 3 x 3 grid take 8 + 16 + 9 = 33 bytes.
Blob WriteMinutiaBlob(const MinutiaSet& set)
{
    const int n = InRange(set.count, kMaxMinutiae) ? set.count : 0;
    const int m = InRange(set.gridSize, kGridSide) ? set.gridSize : 0;
    Blob out;
    out.reserve(kMinutiaHeader + 8 * static_cast<std::size_t>(n) + static_cast<std::size_t>(m * m));
    PutLe32(out, n);
    PutLe32(out, m);
    PutLe16Array(out, set.x.data(), n);
    PutLe16Array(out, set.y.data(), n);
    PutLe16Array(out, set.angle.data(), n);
    PutLe16Array(out, set.deviation.data(), n);
    for (int r = 0; r < m; ++r)
        out.insert(out.end(), set.grid[r].begin(), set.grid[r].begin() + m);
    return out;
}

bool ReadMinutiaBlob(std::span<const std::uint8_t> blob, MinutiaSet& set)
{
    set.count = 0;
    set.gridSize = 0;
    if (blob.size() < kMinutiaHeader)
        return false;
    // The cast turns a stored value of 2^31 or more into a negative number, which the range check
    // then rejects.
    const auto n = static_cast<std::int32_t>(ReadLe32(&blob[0]));
    auto m = static_cast<std::int32_t>(ReadLe32(&blob[4]));
    if (!InRange(n, kMaxMinutiae))
        return false;
    // A bad grid size costs only the grid; the minutiae are still read, and the length check below
    // then asks for no grid bytes.
    if (!InRange(m, kGridSide))
        m = 0;
    // Bytes in one array, and so the distance between the starts of neighbouring arrays. Extra
    // bytes after the grid are accepted.
    const auto n2 = 2 * static_cast<std::size_t>(n);
    if (blob.size() < kMinutiaHeader + 4 * n2 + static_cast<std::size_t>(m * m))
        return false;
    const std::uint8_t* p = blob.data() + kMinutiaHeader;
    GetLe16Array(p, set.x.data(), n, Unsigned16);
    GetLe16Array(p + n2, set.y.data(), n, Unsigned16);
    GetLe16Array(p + 2 * n2, set.angle.data(), n, Unsigned16);
    GetLe16Array(p + 3 * n2, set.deviation.data(), n, Unsigned16);
    const std::uint8_t* grid = p + 4 * n2;
    for (int r = 0; r < m; ++r)
        std::copy_n(grid + r * m, m, set.grid[r].begin());
    set.count = n;
    set.gridSize = m;
    return true;
}

Blob WriteSingularBlob(const SingularSet& set)
{
    // An excessive count is cut to the first kMaxSingularPoints points, whereas the minutia writer
    // drops them all.
    const int k = std::clamp(set.count, 0, kMaxSingularPoints);
    Blob out;
    out.reserve(kSingularHeader + 8 * static_cast<std::size_t>(k));
    PutLe32(out, k);
    PutLe16Array(out, set.x.data(), k);
    PutLe16Array(out, set.y.data(), k);
    PutLe16Array(out, set.angle.data(), k);
    PutLe16Array(out, set.type.data(), k);
    return out;
}

bool ReadSingularBlob(std::span<const std::uint8_t> blob, SingularSet& set)
{
    set.count = 0;
    if (blob.size() < kSingularHeader)
        return false;
    auto k = static_cast<std::int32_t>(ReadLe32(&blob[0]));
    if (!InRange(k, kMaxSingularPoints))
        return true; // a damaged count is read as no points
    const auto k2 = 2 * static_cast<std::size_t>(k);
    if (blob.size() < kSingularHeader + 4 * k2)
        return false;
    const std::uint8_t* p = blob.data() + kSingularHeader;
    GetLe16Array(p, set.x.data(), k, Signed16);
    GetLe16Array(p + k2, set.y.data(), k, Signed16);
    GetLe16Array(p + 2 * k2, set.angle.data(), k, Signed16);
    GetLe16Array(p + 3 * k2, set.type.data(), k, Signed16);
    set.count = k;
    return true;
}

bool ReadLegacyMinutiaBlob(std::span<const std::uint8_t> blob, MinutiaSet& set, int& angleForm)
{
    set.count = 0;
    set.gridSize = 0;
    if (blob.size() < kLegacyHeader)
        return false;
    const std::uint32_t declaredLength = ReadLe32(&blob[0]);
    const auto n = static_cast<std::int32_t>(ReadLe32(&blob[12]));
    if (!InRange(n, kMaxMinutiae))
        return false;
    const auto un = static_cast<std::uint64_t>(n);
    // The declared length only selects the angle form; the bounds are checked against the real
    // blob size. With 10 minutiae, 28 + 60 = 88 means 16-bit degrees, and any other length means
    // one byte per angle.
    const bool degrees = declaredLength == kLegacyHeader + 6 * un;
    // The sum is formed in 64 bits, so a huge stored offset cannot wrap around and pass the check.
    const auto fits = [&](std::uint32_t offset, std::uint64_t bytes) {
        return offset + bytes <= blob.size();
    };
    const std::uint32_t xOffset = ReadLe32(&blob[16]);
    const std::uint32_t yOffset = ReadLe32(&blob[20]);
    const std::uint32_t angleOffset = ReadLe32(&blob[24]);
    if (!fits(xOffset, 2 * un) || !fits(yOffset, 2 * un) || !fits(angleOffset, degrees ? 2 * un : un))
        return false;
    GetLe16Array(blob.data() + xOffset, set.x.data(), n, Unsigned16);
    GetLe16Array(blob.data() + yOffset, set.y.data(), n, Unsigned16);
    // Byte angles are stretched so that 255 becomes 360, truncating: 128 gives 46080 / 255 = 180.
    // Angles in degrees are taken unchanged.
    if (degrees)
        GetLe16Array(blob.data() + angleOffset, set.angle.data(), n, Unsigned16);
    else
        for (int i = 0; i < n; ++i)
            set.angle[i] = blob[angleOffset + static_cast<std::uint32_t>(i)] * 360 / 255;
    // No deviations are read from this layout, so they are zeroed to keep values of an earlier set
    // from showing through.
    std::fill_n(set.deviation.begin(), n, 0);
    set.count = n;
    angleForm = degrees ? kLegacyAnglesInDegrees : kLegacyAnglesInBytes;
    return true;
}
