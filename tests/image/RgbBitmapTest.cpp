/*
 * Round-trips a small 24-bit bitmap through WriteRgbBitmap and ReadRgbBitmap, then feeds the
 * reader files damaged on purpose. Each test starts from Small() and edits the written bytes at
 * fixed offsets, which works because 14 + 40 bytes of headers come before the rows.
 */
#include "image/RgbBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// 3 x 2 pixels: each row needs 9 bytes and is padded to 12 in the file.
RgbBitmap Small()
{
    RgbBitmap picture;
    picture.width = 3;
    picture.height = 2;
    // Multiples of 13 up to 221 fit a byte and all differ, so a swapped channel, pixel or row
    // cannot go unnoticed.
    for (std::uint8_t i = 0; i < 18; ++i)
        picture.bgr.push_back(std::uint8_t(i * 13));
    return picture;
}

TEST(RgbBitmapTest, ReadsBackWhatItWrites)
{
    const RgbBitmap original = Small();
    const std::vector<std::uint8_t> bytes = WriteRgbBitmap(original);
    ASSERT_EQ(bytes.size(), 14u + 40u + 2u * 12u);
    RgbBitmap read;
    ASSERT_TRUE(ReadRgbBitmap(bytes, read));
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.bgr, original.bgr);
    // Stored row 1 (the top one) starts after the padding of row 0; blue is the first byte.
    EXPECT_EQ(read.Pixel(0, 1), std::uint32_t(11 * 13) << 16 | std::uint32_t(10 * 13) << 8 | 9 * 13);
}

TEST(RgbBitmapTest, RowsStartAtThePixelOffset)
{
    std::vector<std::uint8_t> bytes = WriteRgbBitmap(Small());
    // Four bytes of something else between the headers and the rows.
    bytes.insert(bytes.begin() + 54, {1, 2, 3, 4});
    // The offset is stored low byte first, so 54 + 4 = 58 needs only this byte.
    bytes[10] = 58;
    RgbBitmap read;
    ASSERT_TRUE(ReadRgbBitmap(bytes, read));
    EXPECT_EQ(read.bgr, Small().bgr);
}

TEST(RgbBitmapTest, RefusesEveryOtherForm)
{
    // Bytes 22 to 25 set to FE FF FF FF make the height -2. Cutting 4 bytes removes the 3 padding
    // bytes and one byte of the last pixel.
    const struct {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
    } cases[] = {
        {"not a bitmap", [](auto& b) { b[0] = 'X'; }},
        {"8 bits per pixel", [](auto& b) { b[28] = 8; }},
        {"32 bits per pixel", [](auto& b) { b[28] = 32; }},
        {"a core header", [](auto& b) { b[14] = 12; }},
        {"compressed", [](auto& b) { b[30] = 1; }},
        {"top row first", [](auto& b) { b[22] = 0xFE, b[23] = b[24] = b[25] = 0xFF; }},
        {"no width", [](auto& b) { b[18] = 0; }},
        {"last row cut short", [](auto& b) { b.resize(b.size() - 4); }},
        {"offset past the end", [](auto& b) { b[10] = 0xFF, b[11] = 0xFF; }},
        {"headers only", [](auto& b) { b.resize(54); }},
        {"file header only", [](auto& b) { b.resize(14); }},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = WriteRgbBitmap(Small());
        c.spoil(bytes);
        RgbBitmap read;
        EXPECT_FALSE(ReadRgbBitmap(bytes, read)) << c.what;
        EXPECT_TRUE(read.bgr.empty() && read.width == 0) << c.what;
    }
}

TEST(RgbBitmapTest, TheLastRowNeedsNoPadding)
{
    std::vector<std::uint8_t> bytes = WriteRgbBitmap(Small());
    // The file keeps 75 of its 78 bytes; only the last row's 3 padding bytes go.
    bytes.resize(bytes.size() - 3);
    RgbBitmap read;
    EXPECT_TRUE(ReadRgbBitmap(bytes, read));
}

} // namespace
