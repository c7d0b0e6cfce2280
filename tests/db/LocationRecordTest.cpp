/*
 * Exercises the file dtbl in the program folder, which keeps the database connection string
 * between runs. Each test works in a temporary directory set as the program folder, where it
 * saves, loads or damages the file and compares the resulting string. A load that fails returns
 * false and puts the default SQLite string in place of the one set before.
 */
#include "app/ProgramFolder.h"
#include "db/FingerprintDatabase.h"
#include "FileFaults.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

class LocationRecordTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(QString::fromStdString(m_folder.Path().string())); }
    // The folder setting outlives the fixture, so it is cleared before m_folder is destroyed.
    void TearDown() override { SetProgramFolder({}); }

    QString DefaultString() const
    {
        return QStringLiteral("Driver=QSQLITE;Database=") + QString::fromStdString(m_folder.Path().string()) +
               QStringLiteral("/DataBase/dbf.sqlite");
    }

    CTempDir m_folder;
};

TEST_F(LocationRecordTest, RoundTripByteForByte)
{
    CFingerprintDatabase saved;
    const QString text = QStringLiteral("Driver=QPSQL;Host=/run/pg;Port=5433;Database=größe;User=op");
    saved.SetConnectionString(text);
    ASSERT_TRUE(saved.SaveConnectionString());

    const QByteArray utf8 = text.toUtf8();
    // The count is a four-byte little-endian number of UTF-8 bytes, not characters: this text has
    // 58 characters, but ö and ß take two bytes each, so the record starts with 60, 0, 0, 0.
    std::vector<std::uint8_t> expected = {static_cast<std::uint8_t>(utf8.size()), 0, 0, 0};
    expected.insert(expected.end(), utf8.begin(), utf8.end());
    EXPECT_EQ(ReadFileBytes(m_folder / "dtbl"), expected);

    CFingerprintDatabase loaded;
    EXPECT_TRUE(loaded.LoadConnectionString());
    EXPECT_EQ(loaded.ConnectionString(), text);
}

TEST_F(LocationRecordTest, BrokenRecordGivesTheDefault)
{
    const std::vector<std::vector<std::uint8_t>> records = {
        {},                             // empty file
        {3, 0, 0},                      // short count
        {0, 0, 0, 0, 'x'},              // count 0
        {10, 0, 0, 0, 'a', 'b', 'c'},   // fewer bytes than counted
        {0xff, 0xff, 0xff, 0xff, 'a'},  // absurd count
    };
    for (const auto& record : records) {
        WriteFileBytes(m_folder / "dtbl", record);
        CFingerprintDatabase database;
        // A string set beforehand shows that the failed load really replaces it with the default.
        database.SetConnectionString(QStringLiteral("old"));
        EXPECT_FALSE(database.LoadConnectionString());
        EXPECT_EQ(database.ConnectionString(), DefaultString());
    }
    std::filesystem::remove(m_folder / "dtbl");
    CFingerprintDatabase database;
    EXPECT_FALSE(database.LoadConnectionString());
    EXPECT_EQ(database.ConnectionString(), DefaultString());
}

// A record that is there but no readable file gives the default string and says why, without
// waiting on a FIFO; a missing or damaged record says nothing.
TEST_F(LocationRecordTest, UnreadableRecordIsReported)
{
    const struct {
        const char* what;
        std::function<void()> make;
        bool reported;
    } cases[] = {
        {"missing", [] {}, false},
        {"damaged", [&] { WriteFileBytes(m_folder / "dtbl", {9, 0}); }, false},
        {"FIFO", [&] { ASSERT_TRUE(MakeFifo(m_folder / "dtbl")); }, true},
        {"folder", [&] { std::filesystem::create_directory(m_folder / "dtbl"); }, true},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(m_folder / "dtbl");
        c.make();
        CFingerprintDatabase database;
        // Starting with text proves that an unreported case clears the problem instead of leaving
        // it untouched.
        QString problem = QStringLiteral("old");
        EXPECT_FALSE(database.LoadConnectionString(&problem)) << c.what;
        EXPECT_EQ(!problem.isEmpty(), c.reported) << c.what;
        EXPECT_EQ(database.ConnectionString(), DefaultString()) << c.what;
    }
}

// Saving replaces the record in one step: a write that fails part way keeps the old record, and
// a link at its name is replaced instead of followed.
TEST_F(LocationRecordTest, SavingReplacesTheRecordWhole)
{
    CFingerprintDatabase database;
    database.SetConnectionString(QStringLiteral("Driver=QSQLITE;Database=/old"));
    ASSERT_TRUE(database.SaveConnectionString());
    const auto old = ReadFileBytes(m_folder / "dtbl");
    database.SetConnectionString(QStringLiteral("Driver=QSQLITE;Database=/a/much/longer/new/path"));
    {
        // The limit is the old record's size and the new string is longer, so its record cannot be
        // written in full. The block ends the limit before the next save.
        const CFileSizeLimit limit(static_cast<long>(old.size()));
        EXPECT_FALSE(database.SaveConnectionString());
    }
    EXPECT_EQ(ReadFileBytes(m_folder / "dtbl"), old);

    CTempDir elsewhere;
    std::filesystem::remove(m_folder / "dtbl");
    // The link points at a file that does not exist; writing through it would create that file,
    // which the check below rules out.
    std::filesystem::create_symlink(elsewhere / "dtbl", m_folder / "dtbl");
    EXPECT_TRUE(database.SaveConnectionString());
    // symlink_status looks at the name itself; status would follow a link.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(m_folder / "dtbl")));
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "dtbl"));
    CFingerprintDatabase loaded;
    EXPECT_TRUE(loaded.LoadConnectionString());
    EXPECT_EQ(loaded.ConnectionString(), database.ConnectionString());
}

TEST_F(LocationRecordTest, SavingFailsWithoutAFolderToWriteTo)
{
    CFingerprintDatabase database;
    database.SetConnectionString(QStringLiteral("Driver=QSQLITE;Database=/x"));
    SetProgramFolder(QString::fromStdString((m_folder / "missing").string()));
    EXPECT_FALSE(database.SaveConnectionString());
    SetProgramFolder({});
    EXPECT_FALSE(database.SaveConnectionString());
    // Without a folder the default names no file, and OpenDatabase refuses such a string.
    database.MakeDefaultConnectionString();
    EXPECT_EQ(database.ConnectionString(), QStringLiteral("Driver=QSQLITE;Database="));
}

} // namespace
