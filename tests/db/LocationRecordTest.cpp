#include "app/ProgramFolder.h"
#include "db/FingerprintDatabase.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class LocationRecordTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(QString::fromStdString(m_folder.Path().string())); }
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
        database.SetConnectionString(QStringLiteral("old"));
        EXPECT_FALSE(database.LoadConnectionString());
        EXPECT_EQ(database.ConnectionString(), DefaultString());
    }
    std::filesystem::remove(m_folder / "dtbl");
    CFingerprintDatabase database;
    EXPECT_FALSE(database.LoadConnectionString());
    EXPECT_EQ(database.ConnectionString(), DefaultString());
}

TEST_F(LocationRecordTest, SavingFailsWithoutAFolderToWriteTo)
{
    CFingerprintDatabase database;
    database.SetConnectionString(QStringLiteral("Driver=QSQLITE;Database=/x"));
    SetProgramFolder(QString::fromStdString((m_folder / "missing").string()));
    EXPECT_FALSE(database.SaveConnectionString());
    SetProgramFolder({});
    EXPECT_FALSE(database.SaveConnectionString());
    database.MakeDefaultConnectionString();
    EXPECT_EQ(database.ConnectionString(), QStringLiteral("Driver=QSQLITE;Database="));
}

} // namespace
