/*
 * Checks how a path chooses a format, that the shared prints load at their sizes, and that
 * different kinds of failed load give different ImageLoad values. The last test creates good,
 * damaged and special files in a temporary folder. Whatever the reason, a failed load must leave
 * the image empty, even if it held a picture before.
 */
#include "image/GIA.h"
#include "image/ImageFile.h"

#include "FileFaults.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>


TEST(ImageFormat, ChosenByTheLastThreeCharacters)
{
    // The dot does not matter: "tif" and "xdat" match, while "f.tiff" ends in "iff" and does not.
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
        // An absent set is passed over, and the test counts as skipped only if no image was loaded
        // from either one.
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

// Why a load failed: a FIFO is refused without waiting for a writer, and a file that cannot be
// read is told from one that is not an image of its kind.
TEST(ImageFile, LoadTellsWhyItFailed)
{
    CTempDir dir;
    const auto copy = [&](const std::string& name) {
        WriteFileBytes(dir / name, ReadFileBytes(TestDataPath("bmp/pal4.bmp")));
    };
    copy("good.bmp");
    // The signature BM is right but the file breaks off after five bytes, which makes this bad
    // content rather than an unknown kind.
    WriteFileBytes(dir / "damaged.bmp", {'B', 'M', 1, 2, 3});
    std::filesystem::create_directory(dir / "folder.tif");
    ASSERT_TRUE(MakeFifo(dir / "fifo.tif"));
    std::filesystem::create_symlink(dir / "fifo.tif", dir / "link.tif");
    // Names are judged before files: good.png does not exist, yet gives UnknownFormat. The link is
    // judged by its target, and a path through the regular file good.bmp counts as not found.
    const struct {
        std::string name;
        ImageLoad result;
    } cases[] = {
        {"good.bmp", ImageLoad::Loaded},
        {"damaged.bmp", ImageLoad::BadContent},
        {"absent.tif", ImageLoad::NotFound},
        {"good.bmp/below.tif", ImageLoad::NotFound},
        {"folder.tif", ImageLoad::NotRegularFile},
        {"fifo.tif", ImageLoad::NotRegularFile},
        {"link.tif", ImageLoad::NotRegularFile},
        {"good.png", ImageLoad::UnknownFormat},
    };
    for (const auto& c : cases) {
        CGIA image;
        image.SetSize(8, 8);
        EXPECT_EQ(LoadImageFile((dir / c.name).string(), image), c.result) << c.name;
        EXPECT_EQ(image.IsEmpty(), c.result != ImageLoad::Loaded) << c.name;
    }

    // A copy of a good picture, so the missing permission is the only reason left to fail.
    copy("private.bmp");
    EXPECT_TRUE(WithoutReadPermission(dir / "private.bmp", [&] {
        CGIA image;
        return LoadImageFile((dir / "private.bmp").string(), image) == ImageLoad::NotReadable && image.IsEmpty();
    }));
}
