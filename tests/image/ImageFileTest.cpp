#include "image/GIA.h"
#include "image/ImageFile.h"

#include "TestData.h"

#include <gtest/gtest.h>


TEST(ImageFormat, ChosenByTheLastThreeCharacters)
{
    const std::pair<const char*, ImageFormat> cases[] = {
        {"a.dat", ImageFormat::Dat}, {"A.DAT", ImageFormat::Dat}, {"x/y.Bmp", ImageFormat::Bmp},
        {"f.tif", ImageFormat::Tif}, {"f.TIF", ImageFormat::Tif}, {"f.tiff", ImageFormat::Unknown},
        {"f.png", ImageFormat::Unknown}, {"tif", ImageFormat::Tif}, {"xdat", ImageFormat::Dat},
        {"", ImageFormat::Unknown}, {"at", ImageFormat::Unknown},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(ImageFormatOfPath(path), format) << path;
}

// Every real print of the shared sets loads at its documented size, the width rounded up to a
// multiple of 4.
TEST(ImageFile, RealPrintsLoadAtTheirDocumentedSizes)
{
    const std::pair<const char*, std::pair<int, int>> sets[] = {
        {"fvc2002-db1b", {388, 374}},
        {"fvc2004-db2b", {328, 364}},
    };
    int loaded = 0;
    for (const auto& [set, size] : sets) {
        const auto folder = SharedDataSet(set);
        if (folder.empty())
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".tif")
                continue;
            CGIA image;
            LoadImageFile(entry.path().string(), image);
            EXPECT_EQ(image.GetWidth(), CImageFile::PaddedWidth(size.first)) << entry.path();
            EXPECT_EQ(image.GetHeight(), size.second) << entry.path();
            ++loaded;
        }
    }
    if (loaded == 0)
        GTEST_SKIP() << "the shared image sets are absent";
}
