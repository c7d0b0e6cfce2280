#include "FileFaults.h"
#include "SettingsFileBytes.h"
#include "TestData.h"

#include "app/AppSettings.h"
#include "app/ColumnWidths.h"
#include "app/LanguageFile.h"
#include "app/PasswordRecord.h"
#include "app/ProgramFolder.h"
#include "app/SmallFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const std::vector<std::uint8_t> kOldBytes{'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};

// Every small file of the program folder, by name, with what writes it anew.
struct SmallFileWriter {
    const char* name;
    std::function<bool(const QString& path)> write;
};

const SmallFileWriter kWriters[] = {
    {"prp", [](const QString& path) { return SaveSettings(AppSettings{}, path); }},
    {"eva",
     [](const QString& path) {
         EventColumns columns;
         return SaveEventColumns(columns, path);
     }},
    {"mva",
     [](const QString& path) {
         ManagerColumns columns;
         return SaveManagerColumns(columns, path);
     }},
    {"language.txt", [](const QString& path) { return WriteDefaultLanguageFile(path); }},
    {"lala",
     [](const QString& path) {
         SetProgramFolder(ToQString(fs::path(path.toStdString()).parent_path()));
         const bool written = WritePasswordRecord(QByteArray("secret")) == PasswordWrite::Written;
         SetProgramFolder({});
         return written;
     }},
    {"any", [](const QString& path) { return WriteSmallFile(path, QByteArray(64, 'x')) == SmallFileWrite::Written; }},
};

// The names in the folder, so that a left-over temporary file shows.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SmallFile, ReadTellsMissingFromUnusable)
{
    CTempDir dir;
    WriteFileBytes(dir / "regular", kOldBytes);
    fs::create_directory(dir / "folder");
    ASSERT_TRUE(MakeFifo(dir / "fifo"));
    fs::create_symlink(dir / "regular", dir / "link");
    fs::create_symlink(dir / "absent", dir / "dangling");
    fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
    WriteFileBytes(dir / "empty", {});
    const struct {
        std::string name;
        SmallFileState state;
        QByteArray bytes;
    } cases[] = {
        {"regular", SmallFileState::Read, "old bytes"},
        {"link", SmallFileState::Read, "old bytes"},
        {"empty", SmallFileState::Read, ""},
        {"absent", SmallFileState::Missing, ""},
        {"dangling", SmallFileState::Missing, ""},
        {"folder", SmallFileState::Unusable, ""},
        {"fifo", SmallFileState::Unusable, ""},
        {"link-to-fifo", SmallFileState::Unusable, ""},
        {"regular/below", SmallFileState::Unusable, ""}, // a file where a folder should be
    };
    for (const auto& c : cases) {
        const SmallFileContent content = ReadSmallFile(ToQString(dir / c.name));
        EXPECT_EQ(content.state, c.state) << c.name;
        EXPECT_EQ(content.bytes, c.bytes) << c.name;
        EXPECT_EQ(content.problem.isEmpty(), c.state != SmallFileState::Unusable) << c.name;
    }
    EXPECT_EQ(ReadSmallFile({}).state, SmallFileState::Missing);

    WriteFileBytes(dir / "private", kOldBytes);
    EXPECT_TRUE(WithoutReadPermission(dir / "private", [&] {
        return ReadSmallFile(ToQString(dir / "private")).state == SmallFileState::Unusable;
    }));
}

// A write that fails part way (here at a file size limit, as on a full disk) leaves the old file
// byte for byte and no temporary file beside it.
TEST(SmallFile, FailedWriteLeavesTheOldFile)
{
    for (const SmallFileWriter& writer : kWriters) {
        CTempDir dir;
        const fs::path path = dir / writer.name;
        WriteFileBytes(path, kOldBytes);
        bool written = true;
        {
            const CFileSizeLimit limit(8);
            written = writer.write(ToQString(path));
        }
        EXPECT_FALSE(written) << writer.name;
        EXPECT_EQ(ReadFileBytes(path), kOldBytes) << writer.name;
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{writer.name}) << writer.name;

        // Without the limit the same write replaces the file.
        EXPECT_TRUE(writer.write(ToQString(path))) << writer.name;
        EXPECT_NE(ReadFileBytes(path), kOldBytes) << writer.name;
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{writer.name}) << writer.name;
    }
}

// A link at the name is replaced by the new file; the file it points to, or would point to, is
// never written or created.
TEST(SmallFile, WritesReplaceALinkInsteadOfFollowingIt)
{
    for (const SmallFileWriter& writer : kWriters) {
        CTempDir dir;
        CTempDir elsewhere;
        const fs::path path = dir / writer.name;
        WriteFileBytes(elsewhere / "target", kOldBytes);
        fs::permissions(elsewhere / "target", fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
        for (const char* target : {"target", "dangling"}) {
            fs::remove(path);
            fs::create_symlink(elsewhere / target, path);
            EXPECT_TRUE(writer.write(ToQString(path))) << writer.name << ' ' << target;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << writer.name << ' ' << target;
        }
        EXPECT_EQ(ReadFileBytes(elsewhere / "target"), kOldBytes) << writer.name;
        EXPECT_EQ(fs::status(elsewhere / "target").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read)
            << writer.name;
        EXPECT_FALSE(fs::exists(elsewhere / "dangling")) << writer.name;
    }
}

// A folder or FIFO at the name is no file of the system: the write is refused and it stays.
TEST(SmallFile, WritesNeverReplaceWhatIsNoRegularFile)
{
    for (const SmallFileWriter& writer : kWriters) {
        CTempDir dir;
        ASSERT_TRUE(MakeFifo(dir / writer.name));
        EXPECT_FALSE(writer.write(ToQString(dir / writer.name))) << writer.name;
        EXPECT_TRUE(fs::is_fifo(dir / writer.name)) << writer.name;
        fs::remove(dir / writer.name);
        fs::create_directory(dir / writer.name);
        EXPECT_FALSE(writer.write(ToQString(dir / writer.name))) << writer.name;
        EXPECT_TRUE(fs::is_directory(dir / writer.name)) << writer.name;
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{writer.name}) << writer.name;
    }
}

TEST(SmallFile, PasswordRecordIsPrivateAndOtherFilesKeepTheirMode)
{
    CTempDir dir;
    const mode_t savedMask = umask(0);
    // A record that was readable by all before becomes private too.
    WriteFileBytes(dir / "lala", kOldBytes);
    fs::permissions(dir / "lala", fs::perms::all);
    EXPECT_TRUE(kWriters[4].write(ToQString(dir / "lala")));
    EXPECT_EQ(fs::status(dir / "lala").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    WriteFileBytes(dir / "prp", kOldBytes);
    fs::permissions(dir / "prp", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(SaveSettings(AppSettings{}, ToQString(dir / "prp")));
    EXPECT_EQ(fs::status(dir / "prp").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    umask(savedMask);
}

} // namespace
