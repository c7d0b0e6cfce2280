#include "SettingsFileBytes.h"
#include "TestData.h"

#include "app/HandPictures.h"
#include "app/ProgramFolder.h"
#include "image/RgbBitmap.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Where each fingertip of the two hands lies in the pictures: x0, y0, x1, y1, rows counted from
// the bottom, ends excluded; finger numbers 1..10 in order.
struct Area {
    int x0, y0, x1, y1;
};
constexpr Area kFingertips[] = {
    {102, 60, 160, 117}, {83, 150, 121, 200}, {55, 150, 83, 200},   {29, 150, 55, 200},   {0, 150, 29, 200},
    {184, 60, 236, 117}, {222, 150, 259, 200}, {259, 150, 289, 200}, {289, 150, 317, 200}, {317, 150, 348, 200},
};

bool InAnyFingertip(int x, int y)
{
    for (const Area& a : kFingertips)
        if (x >= a.x0 && x < a.x1 && y >= a.y0 && y < a.y1)
            return true;
    return false;
}

class HandPictures : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(ToQString(m_dir.Path())); }
    void TearDown() override { SetProgramFolder({}); }

    RgbBitmap Installed(const char* name)
    {
        RgbBitmap picture;
        EXPECT_TRUE(ReadRgbBitmap(ReadFileBytes(m_dir / name), picture)) << name;
        return picture;
    }

    CTempDir m_dir;
};

TEST_F(HandPictures, TheInstallationWritesThreePicturesOfBothHands)
{
    ASSERT_TRUE(InstallHandPictures());
    for (const char* name : kHandPictureNames) {
        const RgbBitmap picture = Installed(name);
        EXPECT_EQ(picture.width, 350) << name;
        EXPECT_EQ(picture.height, 200) << name;
    }
}

// The wizard copies a fingertip's rectangle from the selected picture onto the enrolled hand:
// outside the rectangles the two are the same picture, and inside each one a fingertip changes.
TEST_F(HandPictures, OnlyTheFingertipsAreHighlighted)
{
    ASSERT_TRUE(InstallHandPictures());
    const RgbBitmap selected = Installed(kHandPictureSelected);
    const RgbBitmap on = Installed(kHandPictureOn);
    const RgbBitmap off = Installed(kHandPictureOff);
    ASSERT_EQ(selected.bgr.size(), on.bgr.size());
    int outsideDifferences = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 350; ++x)
            if (!InAnyFingertip(x, y) && selected.Pixel(x, y) != on.Pixel(x, y))
                ++outsideDifferences;
    EXPECT_EQ(outsideDifferences, 0);
    for (std::size_t finger = 0; finger < std::size(kFingertips); ++finger) {
        const Area& a = kFingertips[finger];
        int changed = 0;
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x)
                changed += selected.Pixel(x, y) != on.Pixel(x, y);
        // A fingertip covers a good part of its rectangle.
        EXPECT_GT(changed, (a.x1 - a.x0) * (a.y1 - a.y0) / 4) << "finger " << finger + 1;
    }
    EXPECT_NE(on.bgr, off.bgr);
}

TEST_F(HandPictures, PicturesAlreadyThereAreKept)
{
    WriteFileBytes(m_dir / kHandPictureOn, {'m', 'i', 'n', 'e'});
    ASSERT_TRUE(InstallHandPictures());
    EXPECT_EQ(ReadFileBytes(m_dir / kHandPictureOn), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
    EXPECT_TRUE(std::filesystem::exists(m_dir / kHandPictureSelected));
    EXPECT_TRUE(std::filesystem::exists(m_dir / kHandPictureOff));
}

TEST(HandPicturesWithoutFolder, NothingIsWritten)
{
    SetProgramFolder({});
    EXPECT_FALSE(InstallHandPictures());
}

} // namespace
