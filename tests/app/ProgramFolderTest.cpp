#include "SettingsFileBytes.h"

#include "app/ProgramFolder.h"
#include "TestData.h"

#include <gtest/gtest.h>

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
