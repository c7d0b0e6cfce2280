/*
 * Exercises CGIA, an 8-bit gray image with a table of row pointers into a single pixel block. The
 * tests cover how sizing, copying and moving keep that table in step with the block, and what
 * Normalize and Invert do to the bytes. Fill and AllEqual work on the whole block, whereas the
 * tests that name single pixels mostly go through the rows, so both views of one image are checked
 * against each other.
 */
#include "image/GIA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

void Fill(CGIA& image, std::uint8_t value)
{
    std::ranges::fill(image.Pixels(), value);
}

bool AllEqual(const CGIA& image, std::uint8_t value)
{
    return std::ranges::all_of(image.Pixels(), [value](std::uint8_t p) { return p == value; });
}

} // namespace

TEST(GIA, NewImageIsEmpty)
{
    const CGIA image;
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_TRUE(image.GetRows().empty());
}

TEST(GIA, SetSizeClearsPixelsEvenWhenTheSizeIsUnchanged)
{
    CGIA image;
    image.SetSize(360, 292);
    ASSERT_EQ(image.GetRows().size(), 292u);
    EXPECT_TRUE(AllEqual(image, 0));
    // Non-zero contents make sure the second SetSize clears the pixels rather than finding zeros
    // already there.
    Fill(image, 9);
    image.SetSize(360, 292);
    EXPECT_TRUE(AllEqual(image, 0));
    // rows follow each other in one block
    EXPECT_EQ(image.GetRows()[1] - image.GetRows()[0], 360);
    EXPECT_EQ(image.GetRows()[291] + 360, image.Pixels().data() + image.Pixels().size());
}

TEST(GIA, ZeroOrNegativeDimensionLeavesNoStorage)
{
    // Only the first entry spells out std::pair: the type of the list is deduced from it, as bare
    // braces have none.
    for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-5, 10}, {10, -1}}) {
        CGIA image;
        // Gives the image storage to lose.
        image.SetSize(20, 20);
        image.SetSize(w, h);
        EXPECT_EQ(image.GetWidth(), 0) << w << "x" << h;
        EXPECT_EQ(image.GetHeight(), 0);
        EXPECT_TRUE(image.GetRows().empty());
        EXPECT_TRUE(image.Pixels().empty());
    }
}

TEST(GIA, StorageThatCannotBeObtainedLeavesTheImageEmpty)
{
    CGIA image;
    // The product is about 4.6 * 10^18 bytes; in 32-bit arithmetic it would wrap to 1 and seem
    // obtainable.
    image.SetSize(0x7FFFFFFF, 0x7FFFFFFF);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_TRUE(image.GetRows().empty());
}

TEST(GIA, CopyToGivesTheDestinationTheSourceSizeAndBytes)
{
    CGIA source;
    source.SetSize(5, 3);
    // The 15 pixels get the distinct values 0 to 98, so a shifted or repeated byte is noticed.
    for (std::size_t i = 0; i < source.Pixels().size(); ++i)
        source.Pixels()[i] = static_cast<std::uint8_t>(i * 7);
    CGIA destination;
    destination.SetSize(9, 9);
    ASSERT_TRUE(source.CopyTo(&destination));
    EXPECT_EQ(destination.GetWidth(), 5);
    EXPECT_EQ(destination.GetHeight(), 3);
    EXPECT_TRUE(std::ranges::equal(source.Pixels(), destination.Pixels()));

    EXPECT_FALSE(source.CopyTo(nullptr));
    const CGIA empty;
    // Copying an empty image succeeds and empties the destination, unlike the null destination,
    // which is refused.
    ASSERT_TRUE(empty.CopyTo(&destination));
    EXPECT_TRUE(destination.IsEmpty());
    EXPECT_TRUE(destination.GetRows().empty());
}

// Images are kept in containers (a wizard's captured fingers): a copy must own its rows, and a
// copy or a move must leave both images intact.
TEST(GIA, CopiesOwnTheirRowsAndMovesKeepThem)
{
    auto source = std::make_unique<CGIA>();
    source->SetSize(4, 2);
    Fill(*source, 9);
    CGIA copy(*source);
    CGIA assigned;
    assigned = *source;
    // Changing and then destroying the source exposes a copy whose row pointers still lead to the
    // source's block.
    source->GetRows()[1][3] = 1;
    source.reset();
    for (const CGIA* image : {&copy, &assigned}) {
        ASSERT_EQ(image->GetRows().size(), 2u);
        EXPECT_EQ(image->GetRows()[1], image->Pixels().data() + 4);
        EXPECT_EQ(image->GetRows()[1][3], 9);
    }
    std::vector<CGIA> images(1);
    images[0] = copy;
    // Growing makes the vector move or copy its elements to new storage, after which the row
    // pointers must still lead into the image's own pixels.
    images.resize(50);
    EXPECT_EQ(images[0].GetRows()[0], images[0].Pixels().data());
    EXPECT_TRUE(AllEqual(images[0], 9));
}

TEST(GIA, SetSizeLikeKeepsPixelsOnlyForTheSameSize)
{
    CGIA source;
    source.SetSize(4, 4);
    CGIA image;
    image.SetSize(4, 4);
    Fill(image, 77);
    image.SetSizeLike(source);
    EXPECT_TRUE(AllEqual(image, 77));
    source.SetSize(6, 4);
    image.SetSizeLike(source);
    EXPECT_EQ(image.GetWidth(), 6);
    EXPECT_TRUE(AllEqual(image, 0));
}

TEST(GIA, NormalizeStretchesToTheFullRange)
{
    CGIA image;
    image.SetSize(3, 1);
    image.GetRows()[0][0] = 20;
    image.GetRows()[0][1] = 120;
    image.GetRows()[0][2] = 220;
    // The span is 200, so 120 becomes 100 * 255 / 200 = 127.5, truncated to 127.
    image.Normalize();
    EXPECT_EQ(image.GetRows()[0][0], 0);
    EXPECT_EQ(image.GetRows()[0][1], 127);
    EXPECT_EQ(image.GetRows()[0][2], 255);
}

TEST(GIA, NormalizeReachesTwoHundredFiftyFiveForEverySpan)
{
    // The single-precision product loses the top value for 32 spans (7, 14, 28 ...).
    for (int low = 0; low < 255; low += 5) {
        // Starting from 0, the inner loop meets the spans 1 to 255; the other low values check
        // that the minimum is subtracted first.
        for (int high = low + 1; high <= 255; ++high) {
            CGIA image;
            image.SetSize(2, 1);
            image.GetRows()[0][0] = static_cast<std::uint8_t>(low);
            image.GetRows()[0][1] = static_cast<std::uint8_t>(high);
            image.Normalize();
            ASSERT_EQ(image.GetRows()[0][0], 0);
            ASSERT_EQ(image.GetRows()[0][1], 255) << low << ".." << high;
        }
    }
}

TEST(GIA, NormalizeTruncatesASinglePrecisionScale)
{
    // Where the single-precision product and the exact quotient (p - min) * 255 / span part:
    // span 237 puts 79 and 158 just below 85 and 170; span 7 puts its top just below 255,
    // which is set to 255 all the same.
    struct Case {
        std::uint8_t low, value, high, stretched;
    };
    const Case cases[] = {
        {10, 89, 247, 84},   // exact: 85
        {10, 168, 247, 169}, // exact: 170
        {0, 237, 237, 255},   {0, 6, 7, 218},
        {100, 107, 107, 255}, // 7 * (255 / 7) is 254.99998 in single precision
        {20, 120, 220, 127},
    };
    for (const Case& c : cases) {
        CGIA image;
        image.SetSize(3, 1);
        image.GetRows()[0][0] = c.low;
        image.GetRows()[0][1] = c.value;
        image.GetRows()[0][2] = c.high;
        image.Normalize();
        EXPECT_EQ(image.GetRows()[0][0], 0);
        // The bytes are widened to int in the message because a stream would print them as
        // characters.
        EXPECT_EQ(image.GetRows()[0][1], c.stretched)
            << int{c.low} << ".." << int{c.high} << ": " << int{c.value};
        EXPECT_EQ(image.GetRows()[0][2], 255);
    }
}

TEST(GIA, NormalizeOfAUniformImageGivesZeroAndOfAnEmptyImageNothing)
{
    CGIA image;
    image.SetSize(4, 4);
    Fill(image, 90);
    // The span is 0 here, so there is no scale to divide by; the expected result is all zeros.
    image.Normalize();
    EXPECT_TRUE(AllEqual(image, 0));
    CGIA empty;
    empty.Normalize();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(GIA, InvertTwiceGivesBackThePixels)
{
    CGIA image;
    image.SetSize(256, 1);
    for (int i = 0; i < 256; ++i)
        image.GetRows()[0][i] = static_cast<std::uint8_t>(i);
    image.Invert();
    EXPECT_EQ(image.GetRows()[0][0], 255);
    // Each value p becomes 255 - p, here 255 - 200 = 55.
    EXPECT_EQ(image.GetRows()[0][200], 55);
    image.Invert();
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(image.GetRows()[0][i], i);
}
