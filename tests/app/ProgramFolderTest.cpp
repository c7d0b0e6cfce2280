#include "SettingsFileBytes.h"

#include "app/ProgramFolder.h"
#include "TestData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace {

TEST(ProgramFolder, FirstGivenSourceWins)
{
    const struct {
        ProgramFolderSources sources;
        QString folder;
    } cases[] = {
        {{"/opt/here", "/env/home", "/xdg", "/home/u"}, "/opt/here"},
        {{"", "/env/home", "/xdg", "/home/u"}, "/env/home"},
        {{"", "", "/xdg", "/home/u"}, "/xdg/lorvane"},
        {{"", "", "", "/home/u"}, "/home/u/.local/share/lorvane"},
        {{"", "", "relative/xdg", "/home/u"}, "/home/u/.local/share/lorvane"},
        {{"run/", "", "", "/home/u"}, "run"},
        {{"", "/env//home/", "", "/home/u"}, "/env/home"},
        // No home folder: no folder at all, never one under the root.
        {{"", "", "", ""}, ""},
        {{"", "", "relative/xdg", ""}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveProgramFolder(c.sources), c.folder) << c.folder.toStdString();
}

// Sets an environment variable for one test and puts the old value back.
class CEnvironmentValue {
public:
    CEnvironmentValue(const char* name, const QByteArray& value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_saved = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~CEnvironmentValue()
    {
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_saved;
};

TEST(ProgramFolder, EnvironmentIsReadInOrder)
{
    const CEnvironmentValue home("HOME", "/home/tester");
    {
        const CEnvironmentValue lorvane("LORVANE_HOME", "/srv/lorvane");
        const CEnvironmentValue xdg("XDG_DATA_HOME", "/data");
        EXPECT_EQ(ResolveProgramFolder(QStringLiteral("/cmd")), "/cmd");
        EXPECT_EQ(ResolveProgramFolder(QString()), "/srv/lorvane");
    }
    {
        const CEnvironmentValue lorvane("LORVANE_HOME", QByteArray());
        const CEnvironmentValue xdg("XDG_DATA_HOME", "/data");
        EXPECT_EQ(ResolveProgramFolder(QString()), "/data/lorvane");
    }
    {
        const CEnvironmentValue lorvane("LORVANE_HOME", "");
        const CEnvironmentValue xdg("XDG_DATA_HOME", QByteArray());
        EXPECT_EQ(ResolveProgramFolder(QString()), "/home/tester/.local/share/lorvane");
    }
}

// The home folder comes from the user database when HOME is unset or empty.
TEST(ProgramFolder, HomeFolderWithoutHome)
{
    const passwd* entry = getpwuid(getuid());
    const QString userHome = entry != nullptr ? QFile::decodeName(entry->pw_dir) : QString();
    const CEnvironmentValue lorvane("LORVANE_HOME", QByteArray());
    const CEnvironmentValue xdg("XDG_DATA_HOME", QByteArray());
    for (const QByteArray& home : {QByteArray(), QByteArray("")}) {
        const CEnvironmentValue unset("HOME", home);
        EXPECT_EQ(HomeFolder(), userHome);
        EXPECT_EQ(ResolveProgramFolder(QString()),
                  userHome.isEmpty() ? QString() : QDir::cleanPath(userHome + "/.local/share/lorvane"));
        EXPECT_NE(ResolveProgramFolder(QString()), "/.local/share/lorvane");
    }
}

// A file name is refused unless its bytes name the same file again.
TEST(ProgramFolder, FileNamesGoThroughTheFileNameEncoding)
{
    const struct {
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"/srv/lorvane", true},
        {"/srv/gr\xC3\xB6\xC3\x9F" "e", true},
        {"", true},
        {"/srv/gr\xF6\xDF" "e", false},
        {"/srv/\xFF", false},
        {"/srv/\xEF\xBF\xBD", true}, // U+FFFD itself is a valid name
    };
    for (const auto& c : cases) {
        const std::optional<QString> name = DecodeFileName(c.bytes);
        EXPECT_EQ(name.has_value(), c.valid) << c.bytes.toHex().toStdString();
        if (name) {
            EXPECT_EQ(QFile::encodeName(*name), c.bytes);
        }
    }
}

TEST(ProgramFolder, FilesAreNamedInsideTheFolderAndNowhereWithoutIt)
{
    SetProgramFolder({});
    EXPECT_EQ(ProgramFile("prp"), QString());
    EXPECT_FALSE(EnsureProgramFolder());

    SetProgramFolder("/opt/lorvane");
    EXPECT_EQ(ProgramFile("prp"), "/opt/lorvane/prp");
    EXPECT_EQ(ProgramFile("DataBase/dbf.sqlite"), "/opt/lorvane/DataBase/dbf.sqlite");
    SetProgramFolder("/opt/lorvane/");
    EXPECT_EQ(ProgramFile("eva"), "/opt/lorvane/eva");
    SetProgramFolder({});
}

TEST(ProgramFolder, EnsureCreatesTheFolderWithItsParents)
{
    CTempDir dir;
    const std::filesystem::path folder = dir / "a" / "b" / "lorvane";
    SetProgramFolder(ToQString(folder));
    EXPECT_TRUE(EnsureProgramFolder());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(EnsureProgramFolder());

    WriteFileBytes(dir / "file", {1});
    SetProgramFolder(ToQString(dir / "file" / "lorvane"));
    EXPECT_FALSE(EnsureProgramFolder());
    SetProgramFolder({});
}

} // namespace
