/*
 * Builds .dat files in memory or in a temporary folder and checks what the reader makes of them.
 * DatBytes lays out a header, the pixels and a trailer, LoadBytes runs them through the reader,
 * and Pixels copies the result out for comparison. A failed load shows as an empty image, so the
 * tests compare sizes and bytes instead of catching errors.
 */
#include "image/ByteSource.h"
#include "image/GIA.h"
#include "image/ImageFile.h"

#include "TestData.h"

#include <gtest/gtest.h>

namespace {

// Height comes before width, and neither is checked against the number of pixels, so a test can
// promise more than it delivers.
std::vector<std::uint8_t> DatBytes(std::int32_t height, std::int32_t width, std::vector<std::uint8_t> pixels,
                                   bool trailer = true)
{
    std::vector<std::uint8_t> bytes(20, 0xEE); // the first three words are not interpreted
    // Stores v low byte first: 360 (0x168) becomes 0x68, 0x01, 0, 0. The cast to unsigned keeps
    // negative sizes bit for bit.
    auto put = [&](std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    };
    put(12, height);
    put(16, width);
    for (std::uint8_t p : pixels)
        bytes.push_back(p);
    if (trailer)
        for (std::uint8_t t : {1, 2, 3, 4})
            bytes.push_back(t);
    return bytes;
}

CGIA LoadBytes(const std::vector<std::uint8_t>& bytes)
{
    CMemoryByteSource source(bytes);
    CGIA image;
    LoadImageFrom(source, ImageFormat::Dat, image);
    return image;
}

std::vector<std::uint8_t> Pixels(const CGIA& image)
{
    return {image.Pixels().begin(), image.Pixels().end()};
}

} // namespace

TEST(DatReader, RowsArePaddedToAMultipleOfFourWithZeroColumns)
{
    const CGIA image = LoadBytes(DatBytes(2, 3, {1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(image.GetWidth(), 4);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(Pixels(image), (std::vector<std::uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));
}

TEST(DatReader, MissingTrailerIsNoErrorButAShortRowIs)
{
    EXPECT_EQ(Pixels(LoadBytes(DatBytes(2, 3, {1, 2, 3, 4, 5, 6}, false))),
              (std::vector<std::uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));
    EXPECT_TRUE(LoadBytes(DatBytes(2, 3, {1, 2, 3}, false)).IsEmpty());
    EXPECT_TRUE(LoadBytes(DatBytes(2, 3, {1, 2, 3, 4, 5}, false)).IsEmpty());
}

TEST(DatReader, BadHeadersGiveAnEmptyImage)
{
    // The 19 zero bytes stop one short of the 20-byte header. The largest sizes multiply to far
    // more than 32 bits hold, so a wrapped product could look small enough.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {1, 2, 3},
        std::vector<std::uint8_t>(19, 0),
        DatBytes(0, 3, {}),
        DatBytes(2, 0, {}),
        DatBytes(-2, 3, {1, 2, 3, 4, 5, 6}),
        DatBytes(2, -3, {1, 2, 3, 4, 5, 6}),
        DatBytes(0x7FFFFFFF, 0x7FFFFFFF, {1, 2, 3}),
        DatBytes(9000, 9000, {1, 2, 3}), // promises 81 MB in a tiny file
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(LoadBytes(cases[i]).IsEmpty()) << "case " << i;
}

TEST(DatReader, TooLargeAPictureIsRefusedEvenWhenTheFileHoldsIt)
{
    // 8004 x 8000 padded pixels exceed the limit; the file claims more than the limit allows
    // and the reader must not try to hold it.
    CImageFile picture;
    // 8001 is padded to 8004, giving 64,032,000 pixels; 8000 x 8000 is 64,000,000 and still
    // passes.
    EXPECT_FALSE(picture.Allocate(8001, 8000));
    EXPECT_TRUE(picture.Allocate(8000, 8000));
}

TEST(DatReader, FileNamesChooseTheReaderIgnoringCase)
{
    CTempDir dir;
    const auto bytes = DatBytes(2, 3, {1, 2, 3, 4, 5, 6});
    for (const char* name : {"FINGER.DAT", "finger.Dat", "finger.tiff", "finger", "finger.bmp"}) {
        WriteFileBytes(dir / name, bytes);
        CGIA image;
        // Starts with a picture in place, so a refused file has to empty the image rather than
        // leave it alone.
        image.SetSize(8, 8);
        LoadImageFile((dir / name).string(), image);
        const bool read = std::string(name).ends_with("DAT") || std::string(name).ends_with("Dat");
        EXPECT_EQ(image.GetWidth(), read ? 4 : 0) << name;
        EXPECT_EQ(image.GetHeight(), read ? 2 : 0) << name;
    }
}

TEST(DatReader, MissingFileAndFolderGiveAnEmptyImage)
{
    CTempDir dir;
    for (const auto& path : {dir / "absent.dat", dir.Path()}) {
        CGIA image;
        image.SetSize(8, 8);
        LoadImageFile(path.string(), image);
        EXPECT_TRUE(image.IsEmpty()) << path;
    }
}
