/*
 * Tests the TIFF reader on whole files from disk, on files assembled in memory, and its LZW and
 * PackBits decoders on bare code streams. In-memory tests start from a valid picture made by
 * StripTiff or a bare CTiffBuilder, replace the entries in question, and pass the built bytes to
 * ExpectPicture or ExpectRefused. Both go through Read, which wraps the bytes in a memory source
 * for ReadTifFile. Expected pixels are written without padding, and Padded adds it just before the
 * comparison. A refused file must leave the picture empty, so a partly decoded picture counts as a
 * failure.
 */
#include "image/ByteSource.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "image/LzwDecoder.h"
#include "image/PackBitsDecoder.h"

#include "TestData.h"
#include "TiffBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tifftest;

// A one-strip uncompressed min-is-black picture; tests change the entries they are about.
CTiffBuilder StripTiff(std::uint32_t width, std::uint32_t height, const Bytes& data,
                       std::uint32_t bits = 8, bool bigEndian = false)
{
    // The pixel data goes in first, right after the 8-byte header, so its offset is 8; some
    // malformed cases below write that 8 out as a number. A later Set for the same tag replaces
    // the entry made here and moves it to the end of the directory.
    CTiffBuilder tiff(bigEndian);
    const std::uint32_t offset = tiff.AddData(data);
    tiff.Set(kImageWidth, kShort, {width})
        .Set(kImageLength, kShort, {height})
        .Set(kBitsPerSample, kShort, {bits})
        .Set(kCompression, kShort, {1})
        .Set(kPhotometric, kShort, {1})
        .Set(kStripOffsets, kLong, {offset})
        .Set(kSamplesPerPixel, kShort, {1})
        .Set(kRowsPerStrip, kShort, {height})
        .Set(kStripByteCounts, kLong, {static_cast<std::uint32_t>(data.size())});
    return tiff;
}

bool Read(const Bytes& file, CImageFile& picture)
{
    // The source lives only for this call, so the checks that follow can use nothing but what the
    // reader stored in the picture.
    CMemoryByteSource source(file);
    return ReadTifFile(source, picture);
}

Bytes StoredBytes(const CImageFile& picture)
{
    const auto bytes = picture.Storage().Bytes();
    return {bytes.begin(), bytes.end()};
}

// The picture as stored: rows padded with zero columns to a multiple of 4.
Bytes Padded(std::int32_t width, std::int32_t height, const Bytes& pixels)
{
    // A 3-pixel row {10, 200, 30} becomes {10, 200, 30, 0}. The buffer starts as zeros and only
    // `width` bytes of each row are copied, so the comparison also proves that the reader leaves
    // the padding at 0.
    const std::int32_t rowLength = CImageFile::PaddedWidth(width);
    Bytes out(static_cast<std::size_t>(rowLength) * static_cast<std::size_t>(height), 0);
    for (std::int32_t y = 0; y < height; ++y)
        std::copy_n(pixels.begin() + y * width, width, out.begin() + y * rowLength);
    return out;
}

// Compares the size and every stored byte, padding included. The ASSERT leaves only this function
// when loading fails, so a caller's loop goes on with its next case; the SCOPED_TRACE set there
// tells which case it was.
void ExpectPicture(const Bytes& file, std::int32_t width, std::int32_t height, const Bytes& pixels)
{
    CImageFile picture;
    ASSERT_TRUE(Read(file, picture));
    EXPECT_EQ(picture.Width(), width);
    EXPECT_EQ(picture.Height(), height);
    EXPECT_EQ(StoredBytes(picture), Padded(width, height, pixels));
}

// Checks the return value and the picture separately, because a reader that returns false after
// storing a size or some rows would still hand its caller a broken picture.
void ExpectRefused(const Bytes& file)
{
    CImageFile picture;
    EXPECT_FALSE(Read(file, picture));
    EXPECT_TRUE(picture.IsEmpty());
    EXPECT_EQ(picture.Width(), 0);
}

// Works on unpadded pixels, before Padded is applied, so the padding stays 0 in inverted pictures
// too: {10, 200, 30} turns into {245, 55, 225} and is stored with a 0 after it.
Bytes Inverted(Bytes pixels)
{
    for (std::uint8_t& p : pixels)
        p = static_cast<std::uint8_t>(255 - p);
    return pixels;
}

// ---------------------------------------------------------------------------------------------
// Files written by ImageMagick and libtiff, against the pixels ImageMagick decodes from them.

enum class Expect {
    Same,          // ImageMagick's 8-bit gray
    Nibble,        // ImageMagick widens 4-bit by 17, the reader by 15
    Palette,       // ((red + green + blue) / 3) / 257 of ImageMagick's 16-bit RGB
    Rgb,           // (red + green + blue) / 3 of ImageMagick's 8-bit RGB
    InvertedGray,  // the expectation file's gray, inverted (no PhotometricInterpretation)
};

// Ties a TIFF file to the raw pixel dump it is checked against and to the rule for turning that
// dump into the reader's gray. The size is the picture's own, without padding columns.
struct FixtureCase {
    const char* file;
    const char* expectation;
    Expect expect;
    std::int32_t width;
    std::int32_t height;
};

// GoogleTest finds this overload through the type's namespace and prints the file name for a
// failing case instead of the raw bytes of the struct.
void PrintTo(const FixtureCase& fixture, std::ostream* out)
{
    *out << fixture.file;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and needs each name
// to be unique. gray8-be.tif becomes gray8_be_tif, so two fixtures must not differ in punctuation
// alone.
std::string PrintFixture(const testing::TestParamInfo<FixtureCase>& info)
{
    std::string name = info.param.file;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// Turns the stored dump into the gray the reader should give, one byte per pixel without padding.
// The dump holds 1, 3 or 6 bytes per pixel depending on the rule, so an expectation file and its
// Expect value have to be changed together.
Bytes ExpectedPixels(const FixtureCase& fixture)
{
    const Bytes raw = ReadFileBytes(TestDataPath(std::string("tif/") + fixture.expectation));
    Bytes pixels;
    switch (fixture.expect) {
    case Expect::Same: return raw;
    case Expect::InvertedGray: return Inverted(raw);
    case Expect::Nibble:
        for (std::uint8_t v : raw) {
            // Widening a 4-bit sample by 17 gives only multiples of 17, so a remainder means the
            // dump is not from a 4-bit picture. White is 255 in the dump and 255 / 17 * 15 = 225
            // in the reader.
            EXPECT_EQ(v % 17, 0);
            pixels.push_back(static_cast<std::uint8_t>(v / 17 * 15));
        }
        return pixels;
    case Expect::Rgb:
        // The bound i + 2 < size skips an incomplete last pixel instead of reading past the end;
        // the size check in the test then reports the missing pixel.
        for (std::size_t i = 0; i + 2 < raw.size(); i += 3)
            pixels.push_back(static_cast<std::uint8_t>((raw[i] + raw[i + 1] + raw[i + 2]) / 3));
        return pixels;
    case Expect::Palette:
        // Samples are 16 bits, low byte first, in the dumps of big-endian files as well. Pure red
        // gives 65535 / 3 = 21845, and 21845 / 257 = 85.
        for (std::size_t i = 0; i + 5 < raw.size(); i += 6) {
            const std::uint32_t r = raw[i] | (raw[i + 1] << 8);
            const std::uint32_t g = raw[i + 2] | (raw[i + 3] << 8);
            const std::uint32_t b = raw[i + 4] | (raw[i + 5] << 8);
            pixels.push_back(static_cast<std::uint8_t>((r + g + b) / 3 / 257));
        }
        return pixels;
    }
    // Each enumerator returns inside the switch; this line gives the function a result on the
    // remaining path.
    return pixels;
}

class TiffFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(TiffFixture, LoadsThePixelsImageMagickDecodes)
{
    const FixtureCase& fixture = GetParam();
    const Bytes expected = ExpectedPixels(fixture);
    // Checked before loading, so that a missing or cut expectation file is reported as such and
    // not as a pixel mismatch.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(fixture.width * fixture.height));

    CGIA image;
    LoadImageFile(TestDataPath(std::string("tif/") + fixture.file).string(), image);
    // CGIA reports the padded row length as its width, 24 for a 21-pixel picture, while
    // CImageFile::Width gives the 21 itself.
    ASSERT_EQ(image.GetWidth(), CImageFile::PaddedWidth(fixture.width));
    ASSERT_EQ(image.GetHeight(), fixture.height);
    const Bytes loaded(image.Pixels().begin(), image.Pixels().end());
    EXPECT_EQ(loaded, Padded(fixture.width, fixture.height, expected));
}

// A width of 21 is a multiple of neither 2, 4 nor 8, so 4-bit and bilevel rows end inside a byte
// and stored rows need 3 padding columns. no-photometric.tif has no dump of its own and borrows
// the one of gray8.tif.
INSTANTIATE_TEST_SUITE_P(
    Tiff, TiffFixture,
    testing::Values(FixtureCase{"gray8.tif", "gray8.gray", Expect::Same, 21, 13},
                    FixtureCase{"gray8-be.tif", "gray8-be.gray", Expect::Same, 21, 13},
                    FixtureCase{"gray8-minwhite.tif", "gray8-minwhite.gray", Expect::Same, 21, 13},
                    FixtureCase{"gray8-lzw.tif", "gray8-lzw.gray", Expect::Same, 21, 13},
                    FixtureCase{"gray8-packbits.tif", "gray8-packbits.gray", Expect::Same, 21, 13},
                    FixtureCase{"gray8-lzw-fill2.tif", "gray8-lzw-fill2.gray", Expect::Same, 21, 13},
                    FixtureCase{"noise-lzw.tif", "noise-lzw.gray", Expect::Same, 64, 64},
                    FixtureCase{"tiled.tif", "tiled.gray", Expect::Same, 37, 21},
                    FixtureCase{"tiled-lzw.tif", "tiled-lzw.gray", Expect::Same, 37, 21},
                    FixtureCase{"tiled-packbits.tif", "tiled-packbits.gray", Expect::Same, 37, 21},
                    FixtureCase{"bilevel-minblack.tif", "bilevel-minblack.gray", Expect::Same, 21, 13},
                    FixtureCase{"bilevel-minwhite.tif", "bilevel-minwhite.gray", Expect::Same, 21, 13},
                    FixtureCase{"bilevel-fill2.tif", "bilevel-fill2.gray", Expect::Same, 21, 13},
                    FixtureCase{"gray4.tif", "gray4.gray", Expect::Nibble, 21, 13},
                    FixtureCase{"gray4-be.tif", "gray4-be.gray", Expect::Nibble, 21, 13},
                    FixtureCase{"palette8.tif", "palette8.rgb16", Expect::Palette, 21, 13},
                    FixtureCase{"palette8-be.tif", "palette8-be.rgb16", Expect::Palette, 21, 13},
                    FixtureCase{"palette4.tif", "palette4.rgb16", Expect::Palette, 21, 13},
                    FixtureCase{"rgb.tif", "rgb.rgb", Expect::Rgb, 21, 13},
                    FixtureCase{"no-photometric.tif", "gray8.gray", Expect::InvertedGray, 21, 13}),
    PrintFixture);

TEST(TiffFixtures, BigEndianTwinsLoadTheSamePicture)
{
    for (const auto& [little, big] : {std::pair{"gray8.tif", "gray8-be.tif"},
                                      std::pair{"gray4.tif", "gray4-be.tif"},
                                      std::pair{"palette8.tif", "palette8-be.tif"}}) {
        SCOPED_TRACE(big);
        CGIA a;
        CGIA b;
        LoadImageFile(TestDataPath(std::string("tif/") + little).string(), a);
        LoadImageFile(TestDataPath(std::string("tif/") + big).string(), b);
        // Two failed loads would also compare equal, so one picture must be shown to hold pixels
        // before the comparison means anything.
        ASSERT_FALSE(a.IsEmpty());
        EXPECT_TRUE(std::ranges::equal(a.Pixels(), b.Pixels()));
    }
}

TEST(TiffFixtures, JpegAndSixteenBitFilesLoadEmpty)
{
    for (const char* name : {"jpeg.tif", "gray16.tif"}) {
        SCOPED_TRACE(name);
        CGIA image;
        // The image gets a size first, so the zeros below show that loading a refused file clears
        // an earlier picture and does not merely leave a new one empty.
        image.SetSize(8, 8);
        LoadImageFile(TestDataPath(std::string("tif/") + name).string(), image);
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetHeight(), 0);
    }
}

// Records which bytes the reader reads. With a hole, it still reports the whole size, but a
// read that reaches the hole comes back short there, as a file that fails under the reader.
class CTestByteSource final : public CByteSource {
public:
    // The recording has one flag per byte of the file, all false at first. Without a hole the
    // source passes reads through unchanged and only records them.
    explicit CTestByteSource(const Bytes& bytes, std::optional<std::uint64_t> hole = std::nullopt)
        : touched(bytes.size(), false), m_memory(bytes), m_hole(hole)
    {
    }
    std::uint64_t Size() const override { return m_memory.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> destination) override
    {
        // Shortens a read that covers the hole to the bytes before it. With the hole at 100, a
        // 12-byte read at 96 gets 4 bytes and one at 100 gets none, while a read starting at 101
        // is untouched. The test subtracts instead of adding offset and size, so a huge offset
        // cannot wrap around.
        if (m_hole && offset <= *m_hole && *m_hole - offset < destination.size())
            destination = destination.first(static_cast<std::size_t>(*m_hole - offset));
        // Only bytes really delivered are marked, not those asked for, so a read reaching past the
        // end of the file does not touch flags outside the vector.
        const std::size_t n = m_memory.ReadAt(offset, destination);
        for (std::size_t i = 0; i < n; ++i)
            touched[offset + i] = true;
        return n;
    }
    // One past the highest byte read, or 0 when nothing was read. The search runs from the back:
    // if byte 9 is the last one touched, the distance left to rend is 10.
    std::uint64_t End() const
    {
        const auto last = std::find(touched.rbegin(), touched.rend(), true);
        return static_cast<std::uint64_t>(touched.rend() - last);
    }

    std::vector<bool> touched;

private:
    CMemoryByteSource m_memory;
    std::optional<std::uint64_t> m_hole;
};

// A file cut anywhere before the last byte the reader uses loads empty, and so does a file
// whose read of any byte the reader uses comes back short; cut after it, the picture is whole.
TEST(TiffFixtures, EveryTruncationLoadsEmptyOrWhole)
{
    // The files cover LZW, PackBits, tiles, a palette, RGB, 1-bit and 4-bit samples and both byte
    // orders, since each reads different parts of its file.
    for (const char* name : {"gray8-lzw.tif", "tiled-packbits.tif", "palette8-be.tif", "rgb.tif",
                             "bilevel-fill2.tif", "gray4-be.tif", "noise-lzw.tif"}) {
        SCOPED_TRACE(name);
        const Bytes file = ReadFileBytes(TestDataPath(std::string("tif/") + name));
        CTestByteSource recorder(file);
        CImageFile whole;
        // This one complete load gives both references for the loop: the pixels a whole picture
        // must have and the map of bytes the reader needs.
        ASSERT_TRUE(ReadTifFile(recorder, whole));
        const Bytes wholeBytes = StoredBytes(whole);
        const std::uint64_t end = recorder.End();
        // Every length below the full size is tried, and the same number then serves as the
        // position of the hole. It stays below file.size(), so it is a valid index into the flags.
        for (std::size_t length = 0; length < file.size(); ++length) {
            CImageFile picture;
            const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            // A cut at `length` keeps bytes 0 to length - 1. Cutting at `end` therefore still
            // leaves the last byte the reader used, and the picture has to come out whole.
            if (length < end) {
                EXPECT_FALSE(Read(cut, picture)) << "cut at " << length;
                EXPECT_TRUE(picture.IsEmpty());
            } else {
                EXPECT_TRUE(Read(cut, picture)) << "cut at " << length;
                EXPECT_EQ(StoredBytes(picture), wholeBytes);
            }
            // A cut file also reports a smaller size, so range checks alone could refuse it. Here
            // the size stays complete and only the read comes back short, which the reader has to
            // notice from the returned count. Bytes it did not use are skipped, as a hole there
            // changes nothing.
            if (recorder.touched[length]) {
                CTestByteSource failing(file, length);
                EXPECT_FALSE(ReadTifFile(failing, picture)) << "read fails at " << length;
                EXPECT_TRUE(picture.IsEmpty());
            }
        }
    }
}

// The value field of the first entry with `tag` in a little-endian file's first directory.
std::uint8_t* EntryValue(Bytes& file, std::uint16_t tag)
{
    // Uses at(), so a damaged offset or count throws instead of reading outside the file.
    const auto read16 = [&](std::size_t at) { return static_cast<std::uint32_t>(file.at(at) | (file.at(at + 1) << 8)); };
    // The directory offset is the 32-bit number at byte 4. The directory starts with a 2-byte
    // entry count, followed by entries of 12 bytes: tag 2, type 2, count 4, value field 4. The
    // value of entry i is thus at ifd + 2 + 12 * i + 8.
    const std::size_t ifd = read16(4) | (read16(6) << 16);
    for (std::size_t i = 0; i < read16(ifd); ++i) {
        const std::size_t entry = ifd + 2 + 12 * i;
        if (read16(entry) == tag)
            return &file.at(entry + 8);
    }
    // The caller has to check for null. A pointer found above goes straight into `file` and holds
    // only until the vector is resized.
    return nullptr;
}

// libtiff's LZW stream cut short: once the last data code is incomplete the load fails; only
// a cut inside the final EndOfInformation code may still give the whole picture.
TEST(TiffFixtures, ACutLzwStreamNeverGivesAPartialPicture)
{
    const Bytes file = ReadFileBytes(TestDataPath("tif/noise-lzw.tif"));
    CImageFile whole;
    ASSERT_TRUE(Read(file, whole));
    // The byte count is patched in a copy while the LZW data stays complete, so the stream is cut
    // by the directory's claim and not by the end of the file.
    Bytes patched = file;
    std::uint8_t* byteCount = EntryValue(patched, kStripByteCounts);
    ASSERT_NE(byteCount, nullptr);
    // Taking the field as a number assumes one strip, whose byte count sits in the entry itself;
    // with several strips the field would hold the offset of an array.
    const std::uint32_t real = byteCount[0] | (byteCount[1] << 8) | (byteCount[2] << 16) | (static_cast<std::uint32_t>(byteCount[3]) << 24);
    // Only the low two bytes are rewritten, which reaches every smaller count as long as the real
    // one fits in 16 bits.
    for (std::uint32_t count = 0; count < real; ++count) {
        byteCount[0] = static_cast<std::uint8_t>(count);
        byteCount[1] = static_cast<std::uint8_t>(count >> 8);
        CImageFile picture;
        const bool loaded = Read(patched, picture);
        // The end code takes at most 12 bits and the fill bits after it at most 7, so 19 bits can
        // be lost without harm to the data. Losing 3 bytes is 24 bits and must cut a data code.
        // For 1 or 2 lost bytes either result is allowed, but a loaded picture must be complete.
        if (count + 3 <= real) {
            EXPECT_FALSE(loaded) << "byte count " << count;
        }
        if (loaded) {
            EXPECT_EQ(StoredBytes(picture), StoredBytes(whole)) << "byte count " << count;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Tag values.

enum class Outcome { Plain, Inverted, Refused };

// One PhotometricInterpretation entry, written byte for byte. The field must already be in the
// file's byte order, because SetRaw does not encode it.
struct TagCase {
    const char* name;
    bool bigEndian;
    std::uint16_t type;
    std::uint32_t count;
    Bytes field;  // the value field as stored
    Outcome outcome;
};

// PhotometricInterpretation decides between inversion (0, also its default) and none (1), so
// it shows which value the reader took from each entry.
TEST(TiffTags, SingleValuesFollowCountAndType)
{
    // In a big-endian file a SHORT sits in the first two bytes of the field, so {0, 0, 0, 1} reads
    // as 0 and inverts. The LONG {1, 0, 1, 0} reads as 65537, which is no known interpretation, so
    // the file is refused. Entries with a wrong count or type act as if they were missing.
    const std::vector<TagCase> cases = {
        {"short", false, kShort, 1, {1, 0, 0, 0}, Outcome::Plain},
        {"short big-endian", true, kShort, 1, {0, 1, 0, 0}, Outcome::Plain},
        {"short big-endian, only the first two bytes", true, kShort, 1, {0, 0, 0, 1}, Outcome::Inverted},
        {"short little-endian ignores the last two bytes", false, kShort, 1, {1, 0, 1, 0}, Outcome::Plain},
        {"sshort", false, kSShort, 1, {1, 0, 0, 0}, Outcome::Plain},
        {"byte", false, kByte, 1, {1, 9, 9, 9}, Outcome::Plain},
        {"byte big-endian is the first byte", true, kByte, 1, {1, 0, 0, 0}, Outcome::Plain},
        {"sbyte", true, kSByte, 1, {1, 0, 0, 0}, Outcome::Plain},
        {"long", false, kLong, 1, {1, 0, 0, 0}, Outcome::Plain},
        {"long big-endian", true, kLong, 1, {0, 0, 0, 1}, Outcome::Plain},
        {"long uses all four bytes", false, kLong, 1, {1, 0, 1, 0}, Outcome::Refused},
        {"slong", true, kSLong, 1, {0, 0, 0, 1}, Outcome::Plain},
        {"count 2 takes the default", false, kShort, 2, {1, 0, 1, 0}, Outcome::Inverted},
        {"count 0 takes the default", false, kShort, 0, {1, 0, 0, 0}, Outcome::Inverted},
        {"ascii takes the default", false, kAscii, 1, {'1', 0, 0, 0}, Outcome::Inverted},
        {"rational takes the default", false, kRational, 1, {1, 0, 0, 0}, Outcome::Inverted},
    };
    const Bytes pixels = {10, 200, 30};
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTiffBuilder tiff = StripTiff(3, 1, pixels, 8, c.bigEndian);
        // Replaces the valid entry StripTiff made, so the file has just this one for the tag.
        tiff.SetRaw(kPhotometric, c.type, c.count, c.field);
        switch (c.outcome) {
        case Outcome::Plain: ExpectPicture(tiff.Build(), 3, 1, pixels); break;
        case Outcome::Inverted: ExpectPicture(tiff.Build(), 3, 1, Inverted(pixels)); break;
        case Outcome::Refused: ExpectRefused(tiff.Build()); break;
        }
    }
    // Missing altogether, it inverts too.
    ExpectPicture(StripTiff(3, 1, pixels).Remove(kPhotometric).Build(), 3, 1, Inverted(pixels));
}

TEST(TiffTags, ImageSizeAcceptsEveryIntegerType)
{
    const Bytes pixels = {1, 2, 3, 4, 5, 6};
    for (bool bigEndian : {false, true}) {
        for (std::uint16_t type : {kByte, kSByte, kShort, kSShort, kLong, kSLong}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (bigEndian ? " MM" : " II"));
            CTiffBuilder tiff = StripTiff(3, 2, pixels, 8, bigEndian);
            // The same number is laid out differently per type: in a big-endian file 3 is stored
            // as {3, 0, 0, 0} for a BYTE, {0, 3, 0, 0} for a SHORT and {0, 0, 0, 3} for a LONG. A
            // reader that ignored the type would get a wrong size.
            tiff.Set(kImageWidth, type, {3}).Set(kImageLength, type, {2});
            ExpectPicture(tiff.Build(), 3, 2, pixels);
        }
    }
}

// The number of offsets and of byte counts is set separately, so a case can make the two arrays
// disagree.
struct ArrayCase {
    const char* name;
    std::uint16_t offsetType;
    std::uint16_t countType;
    std::size_t offsetEntries;
    std::size_t countEntries;
    bool loads;
};

// A 2 x 5 picture in one strip per row; the strip arrays vary in type and length, so they are
// read inline (BYTE up to 4, SHORT up to 2, LONG 1) or from their offset.
TEST(TiffTags, ArraysAreInlineOrAtTheirOffset)
{
    // Whether an array is inline follows from its size in bytes: two SHORTs take 4 and fit in the
    // value field, three take 6 and are stored outside with the field holding their offset. Signed
    // and rational types are fine or ignored for single values but make these arrays unreadable.
    const std::vector<ArrayCase> cases = {
        {"long at offset, byte at offset", kLong, kByte, 5, 5, true},
        {"short at offset, short at offset", kShort, kShort, 5, 5, true},
        {"short inline, byte inline", kShort, kByte, 2, 2, true},
        {"long inline, short inline", kLong, kShort, 1, 1, true},
        {"short at offset, byte inline", kShort, kByte, 3, 3, true},
        {"byte inline, byte inline", kByte, kByte, 4, 4, true},
        {"slong offsets are unreadable", kSLong, kLong, 5, 5, false},
        {"sshort counts are unreadable", kLong, kSShort, 5, 5, false},
        {"rational offsets are unreadable", kRational, kLong, 5, 5, false},
        {"fewer offsets than counts", kLong, kLong, 4, 5, false},
        {"more offsets than counts", kLong, kLong, 5, 4, false},
        {"no strips at all", kLong, kLong, 0, 0, false},
    };
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (bool bigEndian : {false, true}) {
        for (const ArrayCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (bigEndian ? " MM" : " II"));
            CTiffBuilder tiff(bigEndian);
            // BYTE offsets need the strips within the first 256 bytes: the data comes first.
            const std::uint32_t base = tiff.AddData(pixels);
            std::vector<std::uint32_t> offsets;
            std::vector<std::uint32_t> counts;
            // With fewer strips than rows, the last one holds the remaining rows.
            for (std::size_t s = 0; s < c.offsetEntries; ++s)
                offsets.push_back(base + static_cast<std::uint32_t>(2 * s));
            // Three strips get 2, 2 and 6 bytes, a single one gets all 10, and five get 2 each.
            // The counts add up to the 10 pixels in every loading case.
            for (std::size_t s = 0; s < c.countEntries; ++s)
                counts.push_back(s + 1 == c.countEntries ? static_cast<std::uint32_t>(10 - 2 * s) : 2);
            // Compression and SamplesPerPixel are left out, so the loading cases also depend on
            // the reader taking missing entries as uncompressed and one sample.
            tiff.Set(kImageWidth, kShort, {2})
                .Set(kImageLength, kShort, {5})
                .Set(kBitsPerSample, kShort, {8})
                .Set(kPhotometric, kShort, {1})
                .Set(kRowsPerStrip, kShort, {1})
                .Set(kStripOffsets, c.offsetType, offsets)
                .Set(kStripByteCounts, c.countType, counts);
            if (c.loads)
                ExpectPicture(tiff.Build(), 2, 5, pixels);
            else
                ExpectRefused(tiff.Build());
        }
    }
}

TEST(TiffTags, FirstOfTwoEntriesWithTheSameTagCounts)
{
    const Bytes pixels = {10, 20, 30, 40};
    for (std::uint16_t first : {0, 1}) {
        SCOPED_TRACE(first);
        CTiffBuilder tiff = StripTiff(4, 1, pixels);
        // Set would replace an earlier entry with the same tag. AppendRaw keeps both, and both
        // orders are tried, so a reader that prefers the last entry or the larger value fails in
        // one of them.
        tiff.Remove(kPhotometric)
            .AppendRaw(kPhotometric, kShort, 1, tiff.Field16(first))
            .AppendRaw(kPhotometric, kShort, 1, tiff.Field16(static_cast<std::uint16_t>(1 - first)));
        ExpectPicture(tiff.Build(), 4, 1, first == 0 ? Inverted(pixels) : pixels);
    }
}

// Without a usable BitsPerSample the picture is bilevel.
TEST(TiffTags, BitsPerSampleDefaultsToOne)
{
    // Each 4-pixel row starts on a new byte and uses only its high half: 0xA0 is 1010 0000 and
    // gives 255, 0, 255, 0.
    const Bytes data = {0xA0, 0x50};
    const Bytes expected = {255, 0, 255, 0, 0, 255, 0, 255};
    ExpectPicture(StripTiff(4, 2, data).Remove(kBitsPerSample).Build(), 4, 2, expected);
    CTiffBuilder rational = StripTiff(4, 2, data);
    // The field holds 8, so a reader that overlooked the unusable type would take the picture for
    // 8-bit.
    rational.SetRaw(kBitsPerSample, kRational, 1, rational.Field32(8));
    ExpectPicture(rational.Build(), 4, 2, expected);
}

// ---------------------------------------------------------------------------------------------
// Strips and tiles.

TEST(TiffLayout, RowsPerStripAndTheLastStrip)
{
    // 4 x 5 picture, rows 1..4, 5..8 ...
    Bytes pixels(20);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i + 1);
    // Head is the first two rows, 8 bytes, and tail the other three, 12 bytes.
    const Bytes head(pixels.begin(), pixels.begin() + 8);
    const Bytes tail(pixels.begin() + 8, pixels.end());

    struct Case {
        const char* name;
        std::optional<std::uint32_t> rowsPerStrip;  // none: tag missing
        std::vector<Bytes> strips;
    };
    // Without the tag, 8 bytes in the first strip at 4 bytes per row give 2 rows per strip, and
    // the last strip takes the 3 rows that remain. A first strip of 3 bytes gives 3 / 4 = 0 rows,
    // so the whole picture comes from the last one. In the case with four strips, the fourth would
    // begin at row 6 of a 5-row picture, so its 7s must not appear.
    const std::vector<Case> cases = {
        {"missing: first strip's bytes / bytes per row", std::nullopt, {head, tail}},
        {"zero: the same", 0, {head, tail}},
        {"the last strip holds all remaining rows", 2, {head, tail}},
        {"larger than the picture", 0xFFFFFFFF, {pixels}},
        {"strips beyond the last row are skipped", 2, {head, Bytes(tail.begin(), tail.begin() + 8), Bytes(tail.begin() + 8, tail.end()), {7, 7, 7, 7}}},
        {"a first strip shorter than a row: only the last strip counts", std::nullopt, {{9, 9, 9}, pixels}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTiffBuilder tiff;
        std::vector<std::uint32_t> offsets;
        std::vector<std::uint32_t> counts;
        for (const Bytes& strip : c.strips) {
            offsets.push_back(tiff.AddData(strip));
            counts.push_back(static_cast<std::uint32_t>(strip.size()));
        }
        tiff.Set(kImageWidth, kShort, {4})
            .Set(kImageLength, kShort, {5})
            .Set(kBitsPerSample, kShort, {8})
            .Set(kPhotometric, kShort, {1})
            .Set(kStripOffsets, kLong, offsets)
            .Set(kStripByteCounts, kLong, counts);
        // A missing tag and a value of 0 are separate cases, so the entry is left out altogether
        // when the case has no value.
        if (c.rowsPerStrip)
            tiff.Set(kRowsPerStrip, kLong, {*c.rowsPerStrip});
        ExpectPicture(tiff.Build(), 4, 5, pixels);
    }
}

// 5 x 3 picture in 4 x 2 tiles: 2 x 2 tiles, the right column and bottom row cut by the edge.
TEST(TiffLayout, TilesAreCutAtTheEdges)
{
    // Tiles run from left to right and then down, and each is stored at its full 4 x 2 size.
    // Values from 80 up lie outside the picture, so any of them in the result shows a tile that
    // was not cut correctly.
    const Bytes tile0 = {1, 2, 3, 4, 6, 7, 8, 9};
    const Bytes tile1 = {5, 90, 91, 92, 10, 93, 94, 95};
    const Bytes tile2 = {11, 12, 13, 14, 96, 97, 98, 99};
    const Bytes tile3 = {15, 80, 81, 82, 83, 84, 85, 86};
    CTiffBuilder tiff;
    std::vector<std::uint32_t> offsets;
    for (const Bytes& t : {tile0, tile1, tile2, tile3})
        offsets.push_back(tiff.AddData(t));
    tiff.Set(kImageWidth, kShort, {5})
        .Set(kImageLength, kShort, {3})
        .Set(kBitsPerSample, kShort, {8})
        .Set(kPhotometric, kShort, {1})
        .Set(kTileWidth, kShort, {4})
        .Set(kTileLength, kShort, {2})
        .Set(kTileOffsets, kLong, offsets)
        .Set(kTileByteCounts, kShort, {8, 8, 8, 8});
    const Bytes expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    ExpectPicture(tiff.Build(), 5, 3, expected);

    // Strips win over tiles when both are there.
    const std::uint32_t strip = tiff.AddData(expected);
    tiff.Set(kStripOffsets, kLong, {strip}).Set(kStripByteCounts, kLong, {15});
    ExpectPicture(tiff.Build(), 5, 3, expected);
}

// ---------------------------------------------------------------------------------------------
// Pixel formats.

TEST(TiffPixels, GrayLevelsOfEachFormat)
{
    struct Case {
        const char* name;
        std::uint32_t bits;
        std::optional<std::uint32_t> photometric;  // none: tag missing
        Bytes data;
        Bytes expected;
    };
    // Samples are taken from the high end of each byte. 0x0F, 0x80 holds the 4-bit values 0, 15, 8
    // and an unused 0; times 15 they give 0, 225, 120. Min-is-white subtracts the results from
    // 255, which gives 255, 30, 135.
    const std::vector<Case> cases = {
        {"bilevel, 1 is white", 1, 1, {0b1010'0000}, {255, 0, 255}},
        {"bilevel, 1 is black", 1, 0, {0b1010'0000}, {0, 255, 0}},
        {"bilevel without photometric", 1, std::nullopt, {0b1010'0000}, {0, 255, 0}},
        {"4-bit, 15 gives 225", 4, 1, {0x0F, 0x80}, {0, 225, 120}},
        {"4-bit, min-is-white", 4, 0, {0x0F, 0x80}, {255, 30, 135}},
        {"8-bit", 8, 1, {0, 128, 255}, {0, 128, 255}},
        {"8-bit, min-is-white", 8, 0, {0, 128, 255}, {255, 127, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTiffBuilder tiff = StripTiff(3, 1, c.data, c.bits);
        if (c.photometric)
            tiff.Set(kPhotometric, kShort, {*c.photometric});
        else
            tiff.Remove(kPhotometric);
        ExpectPicture(tiff.Build(), 3, 1, c.expected);
    }
}

// FillOrder 2 reverses the bits of every byte, whatever the depth.
TEST(TiffPixels, FillOrderTwoReversesBitsInEveryByte)
{
    // 0x03 is 0000 0011 and becomes 1100 0000, that is 0xC0. In 8-bit data the reversal changes
    // the gray values themselves and not just the order of pixels.
    CTiffBuilder gray = StripTiff(3, 1, {0x01, 0x03, 0xF0});
    gray.Set(kFillOrder, kShort, {2});
    ExpectPicture(gray.Build(), 3, 1, {0x80, 0xC0, 0x0F});

    // Reversed, 0000 0101 becomes 1010 0000, whose first three bits give white, black, white.
    // Without the reversal all three pixels would be black.
    CTiffBuilder bilevel = StripTiff(3, 1, {0b0000'0101}, 1);
    bilevel.Set(kFillOrder, kShort, {2});
    ExpectPicture(bilevel.Build(), 3, 1, {255, 0, 255});

    // Only the value 2 reverses.
    gray.Set(kFillOrder, kShort, {3});
    // The value 3 acts like a missing FillOrder and does not make the file fail.
    ExpectPicture(gray.Build(), 3, 1, {0x01, 0x03, 0xF0});
}

TEST(TiffPixels, ColorMapEntriesAverageTheThreeChannels)
{
    // 4-bit palette, values 0, 1, 2, 3: white, pure red, a dark mix, and an untouched (0) entry.
    std::vector<std::uint32_t> map(48, 0);
    const std::array<std::array<std::uint32_t, 3>, 3> colors = {
        {{65535, 65535, 65535}, {65535, 0, 0}, {1000, 2000, 3000}}};
    for (std::size_t v = 0; v < colors.size(); ++v)
        for (std::size_t channel = 0; channel < 3; ++channel)
            map[channel * 16 + v] = colors[v][channel];

    CTiffBuilder palette = StripTiff(4, 1, {0x01, 0x23}, 4);
    palette.Set(kPhotometric, kShort, {3}).Set(kColorMap, kShort, map);
    // The bytes 0x01, 0x23 select entries 0 to 3. The dark mix averages (1000 + 2000 + 3000) / 3 =
    // 2000, and 2000 / 257 is 7 after rounding down.
    const Bytes expected = {255, 85, 7, 0};
    ExpectPicture(palette.Build(), 4, 1, expected);

    // A ColorMap also maps min-is-black gray.
    CTiffBuilder gray = StripTiff(4, 1, {0x01, 0x23}, 4);
    // PhotometricInterpretation stays 1 here. Without the map the same nibbles would give 0, 15,
    // 30, 45, so the expected values prove that it was used.
    gray.Set(kColorMap, kShort, map);
    ExpectPicture(gray.Build(), 4, 1, expected);

    // Without a ColorMap, PhotometricInterpretation 3 is not a format the reader knows.
    ExpectRefused(StripTiff(4, 1, {0x01, 0x23}, 4).Set(kPhotometric, kShort, {3}).Build());
}

TEST(TiffPixels, RgbIsTheChannelAverage)
{
    // The second pixel sums to 10 + 20 + 31 = 61, and 61 / 3 rounds down to 20.
    CTiffBuilder rgb = StripTiff(2, 1, {255, 0, 0, 10, 20, 31});
    rgb.Set(kBitsPerSample, kShort, {8, 8, 8}).Set(kSamplesPerPixel, kShort, {3}).Set(kPhotometric, kShort, {2});
    ExpectPicture(rgb.Build(), 2, 1, {85, 20});

    // Three samples need three depths, and each must be 8. Two values are refused although both
    // are 8, so the reader does not fill in the missing one.
    rgb.Set(kBitsPerSample, kShort, {8, 8});
    ExpectRefused(rgb.Build());
    rgb.Set(kBitsPerSample, kShort, {8, 8, 16});
    ExpectRefused(rgb.Build());
}

TEST(TiffPixels, UnsupportedFormatsAreRefused)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint16_t, std::uint32_t>> tags;
    };
    // Each case changes entries of a 4 x 1 picture with 8-bit gray that would load otherwise. The
    // last three ask for compressions the reader does not decode.
    const std::vector<Case> cases = {
        {"16 bits", {{kBitsPerSample, 16}}},
        {"2 bits", {{kBitsPerSample, 2}}},
        {"gray with two samples", {{kSamplesPerPixel, 2}}},
        {"bilevel with two samples", {{kBitsPerSample, 1}, {kSamplesPerPixel, 2}}},
        {"photometric 4", {{kPhotometric, 4}}},
        {"RGB photometric with one sample", {{kPhotometric, 2}}},
        {"JPEG", {{kCompression, 7}}},
        {"CCITT", {{kCompression, 2}}},
        {"Deflate", {{kCompression, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTiffBuilder tiff = StripTiff(4, 1, {1, 2, 3, 4});
        // Set replaces the entry StripTiff made, so the rest of the file stays valid.
        for (const auto& [tag, value] : c.tags)
            tiff.Set(tag, kShort, {value});
        ExpectRefused(tiff.Build());
    }
}

// ---------------------------------------------------------------------------------------------
// Decoders.

TEST(TiffLzw, DecodesCodeStreams)
{
    struct Case {
        const char* name;
        Bytes input;
        std::size_t outputSize;
        std::optional<std::string> output;  // none: refused
    };
    // Code 256 is Clear, 257 EndOfInformation, and 258 the first free entry. In the longer KwKwK
    // case 258 is AB and 259 BA; 260 is used while it is being defined, so it is the last string
    // AB plus its own first letter, ABA. The output is A, B, AB, ABA. With room for 3 bytes, the
    // AB of code 258 is cut to its A and no end code is needed.
    const std::vector<Case> cases = {
        {"literals and a table code", PackCodes9({256, 'A', 'B', 258, 257}), 4, "ABAB"},
        {"KwKwK: the code being defined", PackCodes9({256, 'A', 258, 257}), 3, "AAA"},
        {"KwKwK of a longer string", PackCodes9({256, 'A', 'B', 258, 260, 257}), 7, "ABABABA"},
        {"Clear midway restarts the table", PackCodes9({256, 'A', 'B', 256, 'C', 258, 257}), 4, "ABCC"},
        {"stops when the output is full", PackCodes9({256, 'A', 'B', 258}), 3, "ABA"},
        {"first code not Clear", PackCodes9({'A', 'B', 'C', 257}), 2, std::nullopt},
        {"code beyond the table", PackCodes9({256, 'A', 300, 257}), 3, std::nullopt},
        {"code one past the next free one", PackCodes9({256, 'A', 'B', 260, 'C', 257}), 3, std::nullopt},
        {"KwKwK right after Clear", PackCodes9({256, 258, 257}), 2, std::nullopt},
        {"EndOfInformation before the output is full", PackCodes9({256, 'A', 257}), 2, std::nullopt},
        {"data ends before the output is full", PackCodes9({256, 'A'}), 2, std::nullopt},
        {"no data", {}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The decoder gets no other hint of the expected length than the size of this buffer, and
        // it succeeds only when the buffer is full.
        Bytes out(c.outputSize, 0);
        const bool ok = DecodeLzw(c.input, out);
        ASSERT_EQ(ok, c.output.has_value());
        if (ok) {
            EXPECT_EQ(std::string(out.begin(), out.end()), *c.output);
        }
    }
}

// The writer adds entry 510 with the 254th code after Clear and from then on writes 10 bits.
TEST(TiffLzw, CodesWidenOneCodeEarly)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes = {{256, 9}};
    Bytes expected;
    for (std::uint32_t v = 0; v < 256; ++v) {
        // The code for v is number v + 1 after Clear and adds entry 257 + v, except that the first
        // one adds none. So v = 253 adds entry 510, and v = 254 is the first code written with 10
        // bits.
        codes.emplace_back(v, v < 254 ? 9 : 10);
        expected.push_back(static_cast<std::uint8_t>(v));
    }
    codes.emplace_back(257, 10);
    Bytes out(expected.size());
    ASSERT_TRUE(DecodeLzw(PackCodes(codes), out));
    EXPECT_EQ(out, expected);
}

// Entry 4095, the last, is added by the 3839th code after Clear and can be used before the
// writer clears the table.
TEST(TiffLzw, AFullTableStillServesItsLastEntry)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes = {{256, 9}};
    Bytes expected;
    // Gives the width of the next code from the entry that is free when it is written. The step
    // comes one entry early: with 511 free it is already 10 bits, with 1023 free 11 and with 2047
    // free 12.
    const auto width = [](std::uint32_t nextCode) -> std::uint32_t {
        return nextCode + 1 >= 2048 ? 12 : nextCode + 1 >= 1024 ? 11 : nextCode + 1 >= 512 ? 10 : 9;
    };
    std::uint32_t nextCode = 258;
    // Only literals are sent, yet the table grows by one entry with each code after the first,
    // since an entry is the previous string plus the first byte of the current one.
    for (std::uint32_t i = 1; i <= 3839; ++i) {
        const std::uint32_t literal = i % 256;
        codes.emplace_back(literal, width(nextCode));
        expected.push_back(static_cast<std::uint8_t>(literal));
        // The first code after Clear has no previous string to extend, so 3839 codes add 3838
        // entries and take nextCode from 258 to 4096.
        if (i > 1)
            ++nextCode;
    }
    ASSERT_EQ(nextCode, 4096u);
    // Entry 4095 joins the last two literals, numbers 3838 and 3839, which are the bytes 254 and
    // 255.
    codes.emplace_back(4095, 12);
    expected.push_back(static_cast<std::uint8_t>(3838 % 256));
    expected.push_back(static_cast<std::uint8_t>(3839 % 256));
    codes.emplace_back(257, 12);
    Bytes out(expected.size());
    ASSERT_TRUE(DecodeLzw(PackCodes(codes), out));
    EXPECT_EQ(out, expected);
}

TEST(TiffPackBits, DecodesOneRowAtATime)
{
    struct Case {
        const char* name;
        Bytes input;
        std::vector<std::size_t> rowSizes;
        std::optional<Bytes> output;  // rows concatenated; none: refused
    };
    // A control byte n up to 127 copies the next n + 1 bytes, and one from 129 up repeats the next
    // byte 257 - n times: 0xFE gives 3 copies, 0xFD gives 4. What a run has left at the end of a
    // row is dropped, but its input is still consumed, so the next row starts at the next control
    // byte.
    const std::vector<Case> cases = {
        {"literal", {2, 'a', 'b', 'c'}, {3}, Bytes{'a', 'b', 'c'}},
        {"replicate", {0xFE, 'x'}, {3}, Bytes{'x', 'x', 'x'}},
        {"no-op -128", {0x80, 0, 'a'}, {1}, Bytes{'a'}},
        {"mixed", {1, 'a', 'b', 0xFF, 'c'}, {4}, Bytes{'a', 'b', 'c', 'c'}},
        {"a replicate run past the row is cut", {0xFD, 'x', 0, 'y'}, {2, 1}, Bytes{'x', 'x', 'y'}},
        {"a literal run past the row is skipped", {3, 'a', 'b', 'c', 'd', 0, 'e'}, {2, 1}, Bytes{'a', 'b', 'e'}},
        {"literal one byte short", {2, 'a', 'b'}, {3}, std::nullopt},
        {"replicate without its byte", {0xFE}, {3}, std::nullopt},
        {"a row without data", {0, 'a'}, {1, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The position is shared by all rows of a case, and each call moves it past the input it
        // used. That is how the second row finds its start.
        std::size_t position = 0;
        Bytes out;
        bool ok = true;
        for (std::size_t size : c.rowSizes) {
            Bytes row(size, 0);
            // After the first failed row the decoder is not called again, so a later row cannot
            // turn the result back into a success.
            ok = ok && DecodePackBitsRow(c.input, position, row);
            out.insert(out.end(), row.begin(), row.end());
        }
        ASSERT_EQ(ok, c.output.has_value());
        if (ok) {
            EXPECT_EQ(out, *c.output);
        }
    }
}

// A run may not carry over into the next row: each row is decoded on its own.
TEST(TiffPackBits, RowsOfAStripAreDecodedSeparately)
{
    // 0xFC repeats the 7 257 - 252 = 5 times. Three copies are dropped, and the second row starts
    // at 0xFF, which gives two 9s.
    CTiffBuilder tiff = StripTiff(2, 2, {0xFC, 7, 0xFF, 9});  // a run of 5 for a 2-byte row
    tiff.Set(kCompression, kShort, {kPackBits});
    ExpectPicture(tiff.Build(), 2, 2, {7, 7, 9, 9});
}

// ---------------------------------------------------------------------------------------------
// Malformed files: every one loads empty, without reading outside the data or hanging.

struct MalformedCase {
    // The name is printed with a failure; the bytes are a complete file as the reader would get
    // it.
    const char* name;
    Bytes file;
};

const Bytes kSmallPixels = {1, 2, 3, 4, 5, 6, 7, 8};

// 4 x 2 pixels, one strip; it loads, so each case below fails for its own fault.
CTiffBuilder SmallStrip()
{
    return StripTiff(4, 2, kSmallPixels);
}

// The same pixels as `tiles` tiles, all holding the 8 pixel bytes.
CTiffBuilder SmallTiled(std::uint32_t tileWidth, std::uint32_t tileLength, std::size_t tiles)
{
    // The strip entries must go, because the reader prefers strips and would load the picture from
    // them whatever the tile entries say. The strip's pixel bytes stay in the file unused, and the
    // tiles point to a second copy.
    CTiffBuilder tiff = SmallStrip();
    tiff.Remove(kStripOffsets).Remove(kStripByteCounts);
    const std::uint32_t offset = tiff.AddData(kSmallPixels);
    tiff.Set(kTileWidth, kLong, {tileWidth})
        .Set(kTileLength, kLong, {tileLength})
        .Set(kTileOffsets, kLong, std::vector<std::uint32_t>(tiles, offset))
        .Set(kTileByteCounts, kLong, std::vector<std::uint32_t>(tiles, 8));
    return tiff;
}

// Fills SetRaw's value field for builders of the default byte order; with a big-endian builder the
// bytes would be reversed.
Bytes LittleEndianField(std::uint32_t value)
{
    return CTiffBuilder().Field32(value);
}

// The strip's byte count is the size of the compressed data, so a failure comes from the code
// stream and not from the layout.
Bytes SmallCompressed(std::uint32_t compression, const Bytes& data)
{
    CTiffBuilder tiff = StripTiff(4, 2, data);
    tiff.Set(kCompression, kShort, {compression});
    return tiff.Build();
}

std::vector<MalformedCase> MalformedFiles()
{
    // Every entry of this file has a single value that fits its field, so the directory follows
    // the pixels directly at 8 + 8 = 16, and the file is 130 bytes long.
    const Bytes good = SmallStrip().Build();
    std::vector<MalformedCase> cases;
    const auto add = [&](const char* name, Bytes file) { cases.push_back({name, std::move(file)}); };
    // For faults in the header or directory that CTiffBuilder offers as public members; `change`
    // sets them just before the file is built.
    const auto header = [&](auto change) {
        CTiffBuilder tiff = SmallStrip();
        change(tiff);
        return tiff.Build();
    };

    add("empty file", {});
    add("header only", Bytes(good.begin(), good.begin() + 8));
    add("unequal byte-order bytes", header([](CTiffBuilder& t) { t.magic = {'I', 'M'}; }));
    add("directory offset past the end", header([](CTiffBuilder& t) { t.firstIfd = 0xFFFFFFF0; }));
    // The entry count is then read from "II": 18761 entries.
    add("directory offset 0", header([](CTiffBuilder& t) { t.firstIfd = 0; }));
    // The count then claims 10 entries, which need 120 bytes, but only 9 * 12 + 4 = 112 follow it.
    add("entry count runs past the end", header([](CTiffBuilder& t) { t.extraEntryCount = 1; }));
    {
        Bytes file = good;
        // The low two bytes of the directory offset are enough, as it is 16 here.
        const std::size_t ifd = file[4] | (file[5] << 8);
        file[ifd] = 0;
        file[ifd + 1] = 0;
        add("entry count 0", file);
    }
    add("width 0", SmallStrip().Set(kImageWidth, kShort, {0}).Build());
    add("height 0", SmallStrip().Set(kImageLength, kShort, {0}).Build());
    add("width missing", SmallStrip().Remove(kImageWidth).Build());
    // The sizes in these two cases do not fit a signed 32-bit number and would turn negative if
    // they were stored in one unchecked.
    add("width 2^32 - 1", SmallStrip().Set(kImageWidth, kLong, {0xFFFFFFFF}).Build());
    add("height 2^31", SmallStrip().Set(kImageLength, kLong, {0x80000000}).Build());
    // One strip of 8 bytes would have to supply 64,000,000 pixels.
    add("8000 x 8000 from a tiny file",
        SmallStrip().Set(kImageWidth, kLong, {8000}).Set(kImageLength, kLong, {8000}).Build());
    // With LZW the stored size does not directly tell how many pixels come out. The first 9 bits
    // of the pixel bytes 1 and 2 form code 2, which is not a Clear.
    add("8000 x 8000 in one LZW strip", SmallStrip()
                                             .Set(kImageWidth, kLong, {8000})
                                             .Set(kImageLength, kLong, {8000})
                                             .Set(kCompression, kShort, {kLzw})
                                             .Build());
    add("strip offset past the end", SmallStrip().Set(kStripOffsets, kLong, {5000}).Build());
    add("strip byte count past the end", SmallStrip().Set(kStripByteCounts, kLong, {5000}).Build());
    // 0xFFFFFFF8 + 0x10 is 8 in 32 bits, which would look like a place inside the file, so the end
    // of the strip has to be computed with more bits.
    add("strip offset + count wraps at 32 bits",
        SmallStrip().Set(kStripOffsets, kLong, {0xFFFFFFF8}).Set(kStripByteCounts, kLong, {0x10}).Build());
    add("strip shorter than its rows", SmallStrip().Set(kStripByteCounts, kLong, {7}).Build());
    add("strip of 0 bytes", SmallStrip().Set(kStripByteCounts, kLong, {0}).Build());
    add("one offset, two byte counts", SmallStrip().Set(kStripByteCounts, kLong, {4, 4}).Build());
    add("two offsets, one byte count", SmallStrip().Set(kStripOffsets, kLong, {8, 12}).Build());
    // The first strip already holds both rows, and an extra strip inside the file would be
    // skipped. Its range is checked even though its data is not needed.
    add("an unused extra strip outside the file",
        SmallStrip().Set(kStripOffsets, kLong, {8, 9000}).Set(kStripByteCounts, kLong, {8, 8}).Build());
    // 0x40000000 values of 4 bytes are 2^32 bytes, which becomes 0 in 32 bits and would pass a
    // size check done there.
    add("byte counts array larger than the file",
        SmallStrip().SetRaw(kStripByteCounts, kLong, 0x40000000, LittleEndianField(8)).Build());
    add("no strips and no tiles", SmallStrip().Remove(kStripOffsets).Remove(kStripByteCounts).Build());
    add("LZW without a Clear first", SmallCompressed(kLzw, PackCodes9({1, 2, 3, 4, 5, 6, 7, 8, 257})));
    add("LZW code beyond the table", SmallCompressed(kLzw, PackCodes9({256, 1, 2, 400, 257})));
    add("LZW KwKwK right after Clear", SmallCompressed(kLzw, PackCodes9({256, 258, 257})));
    add("LZW ends early", SmallCompressed(kLzw, PackCodes9({256, 1, 2, 3, 257})));
    // The bits 1000 0000 0 are a complete Clear, and the 7 bits that remain are too few for
    // another code.
    add("LZW data cut mid-code", SmallCompressed(kLzw, Bytes{0x80, 0x00}));
    // The first row is complete; the second announces 4 literal bytes and has 2.
    add("PackBits literal cut by the end", SmallCompressed(kPackBits, Bytes{3, 1, 2, 3, 4, 3, 5, 6}));
    add("PackBits replicate without its byte", SmallCompressed(kPackBits, Bytes{0xFD, 1, 0xFD}));
    // An 8-bit picture needs 3 * 256 = 768 map values, and 48 are enough only for 4 bits.
    add("palette ColorMap of a 4-bit depth for 8-bit values",
        SmallStrip().Set(kPhotometric, kShort, {3}).Set(kColorMap, kShort, std::vector<std::uint32_t>(48, 65535)).Build());
    add("gray ColorMap one entry short",
        SmallStrip().Set(kColorMap, kShort, std::vector<std::uint32_t>(767, 65535)).Build());
    add("ColorMap outside the file",
        SmallStrip().Set(kPhotometric, kShort, {3}).SetRaw(kColorMap, kShort, 768, LittleEndianField(0xFFFFFF00)).Build());
    add("ColorMap of an unreadable type",
        SmallStrip().Set(kPhotometric, kShort, {3}).SetRaw(kColorMap, kRational, 768, LittleEndianField(8)).Build());
    add("tile width 0", SmallTiled(0, 2, 1).Build());
    add("tile length missing", SmallTiled(4, 2, 1).Remove(kTileLength).Build());
    // Tiles 2 wide need two to cover the 4 columns, and there is one.
    add("fewer tiles than the picture needs", SmallTiled(2, 2, 1).Build());
    add("tile byte counts disagree with offsets", SmallTiled(4, 2, 1).Set(kTileByteCounts, kLong, {8, 8}).Build());
    add("a 65535 x 65535 tile in a tiny file", SmallTiled(65535, 65535, 1).Build());
    add("a 2^32 - 1 square tile", SmallTiled(0xFFFFFFFF, 0xFFFFFFFF, 1).Build());
    // The square of 2^32 - 1 still fits an unsigned 64-bit number, but three samples per pixel
    // push the byte count past it, so a plain multiplication would wrap.
    add("a 2^32 - 1 square RGB tile", SmallTiled(0xFFFFFFFF, 0xFFFFFFFF, 1)
                                          .Set(kBitsPerSample, kShort, {8, 8, 8})
                                          .Set(kSamplesPerPixel, kShort, {3})
                                          .Set(kPhotometric, kShort, {2})
                                          .Build());
    return cases;
}

TEST(TiffMalformed, LoadsEmpty)
{
    // Both base files must load first; otherwise the refusals below could come from the base and
    // prove nothing about the single faults.
    ExpectPicture(SmallStrip().Build(), 4, 2, kSmallPixels);
    ExpectPicture(SmallTiled(4, 2, 1).Build(), 4, 2, kSmallPixels);
    for (const MalformedCase& c : MalformedFiles()) {
        SCOPED_TRACE(c.name);
        ExpectRefused(c.file);
    }
}

// Only the first directory is read, so a directory chain that loops back is never followed.
TEST(TiffMalformed, DirectoryLoopIsNeverFollowed)
{
    CTiffBuilder tiff = StripTiff(4, 1, {1, 2, 3, 4});
    // The offset after the last entry then names the directory itself, so a reader that followed
    // the chain would go round forever.
    tiff.nextIfdLoops = true;
    ExpectPicture(tiff.Build(), 4, 1, {1, 2, 3, 4});
}

// Any doubled first byte other than 'I' reads big-endian.
TEST(TiffMalformed, AnyOtherDoubledByteOrderMarkIsBigEndian)
{
    // All numbers are encoded big-endian and only the mark is changed, so the picture loads only
    // if the reader takes XX for that order.
    CTiffBuilder tiff = StripTiff(4, 1, {1, 2, 3, 4}, 8, true);
    tiff.magic = {'X', 'X'};
    ExpectPicture(tiff.Build(), 4, 1, {1, 2, 3, 4});
}

} // namespace
