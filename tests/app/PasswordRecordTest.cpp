#include "FileFaults.h"
#include "TestData.h"
#include "app/PasswordRecord.h"
#include "app/ProgramFolder.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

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

    static std::string ReadBytesOf(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    CTempDir dir;
};

TEST_F(PasswordRecordTest, WrittenRecordMatchesOnlyItsPassword)
{
    PasswordRecord record;
    EXPECT_EQ(ReadPasswordRecord(record), PasswordRecordState::Missing); // no record: no password set

    ASSERT_EQ(WritePasswordRecord(QStringLiteral("Grüße 1")), PasswordWrite::Written);
    const auto bytes = ReadFileBytes(RecordPath());
    ASSERT_EQ(bytes.size(), 49u);
    EXPECT_EQ(bytes[0], 48);
    EXPECT_EQ(std::filesystem::status(RecordPath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    ASSERT_EQ(ReadPasswordRecord(record), PasswordRecordState::Valid);
    EXPECT_TRUE(PasswordMatches(record, QStringLiteral("Grüße 1")));
    for (const char* wrong : {"grüße 1", "Grüße", "Grüße 1 ", ""})
        EXPECT_FALSE(PasswordMatches(record, QString::fromUtf8(wrong))) << wrong;

    // A new password draws a new salt.
    const PasswordRecord first = record;
    ASSERT_EQ(WritePasswordRecord(QStringLiteral("Grüße 1")), PasswordWrite::Written);
    ASSERT_EQ(ReadPasswordRecord(record), PasswordRecordState::Valid);
    EXPECT_NE(record.salt, first.salt);
    EXPECT_TRUE(PasswordMatches(record, QStringLiteral("Grüße 1")));
}

TEST_F(PasswordRecordTest, EmptyAndLongestPasswords)
{
    const QString longest(kMaxPasswordLength, QLatin1Char('x'));
    for (const QString& password : {QString(), longest}) {
        ASSERT_EQ(WritePasswordRecord(password), PasswordWrite::Written);
        PasswordRecord record;
        ASSERT_EQ(ReadPasswordRecord(record), PasswordRecordState::Valid);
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
    ASSERT_EQ(ReadPasswordRecord(record), PasswordRecordState::Valid);
    EXPECT_TRUE(PasswordMatches(record, QStringLiteral("abc")));
    EXPECT_FALSE(PasswordMatches(record, QStringLiteral("abd")));
    EXPECT_TRUE(PasswordMatches(record, QByteArray("abc")));
}

// Only a record that is not there means "no password"; one that is there but cannot be read in
// full, or is damaged, keeps the database protected.
TEST_F(PasswordRecordTest, OnlyAMissingRecordMeansNoPassword)
{
    std::vector<std::uint8_t> whole{48};
    whole.resize(49, 7);
    auto withLength = [&](std::uint8_t length) {
        auto bytes = whole;
        bytes[0] = length;
        return bytes;
    };
    auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(whole.begin(), whole.begin() + size); };
    auto longer = whole;
    longer.push_back(0);
    const struct {
        const char* what;
        std::function<void()> make;
        PasswordRecordState state;
    } cases[] = {
        {"missing", [] {}, PasswordRecordState::Missing},
        {"whole", [&] { WriteBytes(whole); }, PasswordRecordState::Valid},
        {"empty", [&] { WriteBytes({}); }, PasswordRecordState::Unusable},
        {"length byte only", [&] { WriteBytes(cut(1)); }, PasswordRecordState::Unusable},
        {"one byte short", [&] { WriteBytes(cut(48)); }, PasswordRecordState::Unusable},
        {"one byte more", [&] { WriteBytes(longer); }, PasswordRecordState::Unusable},
        {"length 47", [&] { WriteBytes(withLength(47)); }, PasswordRecordState::Unusable},
        {"length 0", [&] { WriteBytes(withLength(0)); }, PasswordRecordState::Unusable},
        {"folder", [&] { std::filesystem::create_directory(RecordPath()); }, PasswordRecordState::Unusable},
        {"FIFO", [&] { ASSERT_TRUE(MakeFifo(RecordPath())); }, PasswordRecordState::Unusable},
        {"link to a FIFO",
         [&] {
             ASSERT_TRUE(MakeFifo(dir / "fifo"));
             std::filesystem::create_symlink(dir / "fifo", RecordPath());
         },
         PasswordRecordState::Unusable},
        {"dangling link", [&] { std::filesystem::create_symlink(dir / "absent", RecordPath()); },
         PasswordRecordState::Missing},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(RecordPath());
        std::filesystem::remove(dir / "fifo");
        c.make();
        PasswordRecord record;
        QString problem;
        EXPECT_EQ(ReadPasswordRecord(record, &problem), c.state) << c.what;
        EXPECT_EQ(problem.isEmpty(), c.state != PasswordRecordState::Unusable) << c.what;
        if (std::filesystem::is_regular_file(RecordPath())) {
            EXPECT_EQ(ParsePasswordRecord(QByteArray::fromStdString(ReadBytesOf(RecordPath())), record), c.state)
                << c.what;
        }
    }

    std::filesystem::remove_all(RecordPath());
    WriteBytes(whole);
    EXPECT_TRUE(WithoutReadPermission(RecordPath(), [] {
        PasswordRecord record;
        return ReadPasswordRecord(record) == PasswordRecordState::Unusable;
    }));
}

// The digest is taken over the bytes given: a password typed as bytes that are not UTF-8 is not
// the same as another such password, and a text is hashed as its UTF-8.
TEST_F(PasswordRecordTest, PasswordsAreHashedAsTheirBytes)
{
    const QByteArray latin1("caf\xE9");
    const QByteArray other("caf\xE8");
    ASSERT_EQ(WritePasswordRecord(latin1), PasswordWrite::Written);
    PasswordRecord record;
    ASSERT_EQ(ReadPasswordRecord(record), PasswordRecordState::Valid);
    EXPECT_TRUE(PasswordMatches(record, latin1));
    EXPECT_FALSE(PasswordMatches(record, other));
    EXPECT_FALSE(PasswordMatches(record, QString::fromUtf8(latin1)));
    EXPECT_FALSE(PasswordMatches(record, QByteArray("caf\xEF\xBF\xBD")));

    ASSERT_EQ(WritePasswordRecord(QStringLiteral("café")), PasswordWrite::Written);
    ASSERT_EQ(ReadPasswordRecord(record), PasswordRecordState::Valid);
    EXPECT_TRUE(PasswordMatches(record, QByteArray("caf\xC3\xA9")));
    EXPECT_FALSE(PasswordMatches(record, latin1));
}

TEST_F(PasswordRecordTest, RecordThatCannotBeCreated)
{
    SetProgramFolder(QString::fromStdString((dir / "missing").string()));
    EXPECT_EQ(WritePasswordRecord(QByteArray("a")), PasswordWrite::NotCreated);
}

} // namespace
