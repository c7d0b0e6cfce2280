#include "TestData.h"
#include "app/PasswordRecord.h"
#include "app/ProgramFolder.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class PasswordRecordTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(QString::fromStdString(dir.Path().string())); }
    void TearDown() override { SetProgramFolder({}); }
    std::filesystem::path RecordPath() const { return dir / kPasswordRecordName; }
    void WriteBytes(const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(RecordPath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    CTempDir dir;
};

TEST_F(PasswordRecordTest, WrittenRecordMatchesOnlyItsPassword)
{
    PasswordRecord record;
    EXPECT_FALSE(ReadPasswordRecord(record)); // no record: no password set

    ASSERT_EQ(WritePasswordRecord("Grüße 1"), PasswordWrite::Written);
    const auto bytes = ReadFileBytes(RecordPath());
    ASSERT_EQ(bytes.size(), 49u);
    EXPECT_EQ(bytes[0], 48);
    EXPECT_EQ(std::filesystem::status(RecordPath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    ASSERT_TRUE(ReadPasswordRecord(record));
    EXPECT_TRUE(PasswordMatches(record, "Grüße 1"));
    for (const char* wrong : {"grüße 1", "Grüße", "Grüße 1 ", ""})
        EXPECT_FALSE(PasswordMatches(record, QString::fromUtf8(wrong))) << wrong;

    // A new password draws a new salt.
    const PasswordRecord first = record;
    ASSERT_EQ(WritePasswordRecord("Grüße 1"), PasswordWrite::Written);
    ASSERT_TRUE(ReadPasswordRecord(record));
    EXPECT_NE(record.salt, first.salt);
    EXPECT_TRUE(PasswordMatches(record, "Grüße 1"));
}

TEST_F(PasswordRecordTest, EmptyAndLongestPasswords)
{
    const QString longest(kMaxPasswordLength, QLatin1Char('x'));
    for (const QString& password : {QString(), longest}) {
        ASSERT_EQ(WritePasswordRecord(password), PasswordWrite::Written);
        PasswordRecord record;
        ASSERT_TRUE(ReadPasswordRecord(record));
        EXPECT_TRUE(PasswordMatches(record, password)) << password.size();
        EXPECT_FALSE(PasswordMatches(record, password + "x")) << password.size();
    }
}

TEST_F(PasswordRecordTest, DigestIsSha256OfSaltThenPassword)
{
    // Salt 00 01 .. 0f and the password "abc", digest from a standard SHA-256 tool.
    std::vector<std::uint8_t> bytes{48};
    for (std::uint8_t i = 0; i < 16; ++i)
        bytes.push_back(i);
    const QByteArray digest =
        QByteArray::fromHex("f9b234fe3638bdd7671503b81bda6e249f96aea7e0d8ca758c8f5ab13096de90");
    bytes.insert(bytes.end(), digest.begin(), digest.end());
    WriteBytes(bytes);
    PasswordRecord record;
    ASSERT_TRUE(ReadPasswordRecord(record));
    EXPECT_TRUE(PasswordMatches(record, "abc"));
    EXPECT_FALSE(PasswordMatches(record, "abd"));

    // A short record, or one with another length byte, means that no password is set.
    bytes.pop_back();
    WriteBytes(bytes);
    EXPECT_FALSE(ReadPasswordRecord(record));
    bytes.push_back(0x90);
    bytes[0] = 47;
    WriteBytes(bytes);
    EXPECT_FALSE(ReadPasswordRecord(record));
}

TEST_F(PasswordRecordTest, RecordThatCannotBeCreated)
{
    SetProgramFolder(QString::fromStdString((dir / "missing").string()));
    EXPECT_EQ(WritePasswordRecord("a"), PasswordWrite::NotCreated);
}

} // namespace
