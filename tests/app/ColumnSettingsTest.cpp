#include "FileFaults.h"
#include "SettingsFileBytes.h"

#include "app/ColumnWidths.h"
#include "app/ProgramFolder.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

EventColumns ChangedEventColumns()
{
    EventColumns columns;
    columns.widths = {120.5f, 80, 95, 40, 60, 333.25f};
    columns.storedValues = {1024, -3};
    return columns;
}

ManagerColumns ChangedManagerColumns()
{
    ManagerColumns columns;
    columns.fingerprintWidths = {70, 410.5f};
    columns.personWidths = {55, 65, 75, 280};
    columns.storedValues = {1, -2, 3, 400000};
    return columns;
}

// What the two files share, so each rule is tested for both.
template <typename Columns>
struct ColumnFile;

template <>
struct ColumnFile<EventColumns> {
    static constexpr std::string_view kMagic = "EVVisualAtributes";
    static constexpr std::size_t kSize = 49;
    static EventColumns Changed() { return ChangedEventColumns(); }
    static bool Load(EventColumns& c, const QString& path) { return LoadEventColumns(c, path); }
    static bool Save(EventColumns& c, const QString& path) { return SaveEventColumns(c, path); }
    static CFileBytes Expected(const EventColumns& c)
    {
        CFileBytes file;
        file.Text(kMagic);
        for (float width : c.widths)
            file.Float(width);
        return file.Int32(c.storedValues[0]).Int32(c.storedValues[1]);
    }
};

template <>
struct ColumnFile<ManagerColumns> {
    static constexpr std::string_view kMagic = "FPMVisualAtributes";
    static constexpr std::size_t kSize = 58;
    static ManagerColumns Changed() { return ChangedManagerColumns(); }
    static bool Load(ManagerColumns& c, const QString& path) { return LoadManagerColumns(c, path); }
    static bool Save(ManagerColumns& c, const QString& path) { return SaveManagerColumns(c, path); }
    static CFileBytes Expected(const ManagerColumns& c)
    {
        CFileBytes file;
        file.Text(kMagic);
        for (float width : c.fingerprintWidths)
            file.Float(width);
        for (float width : c.personWidths)
            file.Float(width);
        for (std::int32_t value : c.storedValues)
            file.Int32(value);
        return file;
    }
};

template <typename Columns>
class ColumnSettingsTest : public ::testing::Test {
protected:
    Columns Loaded(const std::filesystem::path& path)
    {
        Columns columns = ColumnFile<Columns>::Changed();
        // Only a file read in full counts as the operator's widths (the grids fit the rest).
        m_fromFile = ColumnFile<Columns>::Load(columns, ToQString(path));
        return columns;
    }

    CTempDir m_dir;
    bool m_fromFile = false;
};

using ColumnRecords = ::testing::Types<EventColumns, ManagerColumns>;
TYPED_TEST_SUITE(ColumnSettingsTest, ColumnRecords);

TYPED_TEST(ColumnSettingsTest, SavedBytesFollowTheLayoutAndReadBack)
{
    using File = ColumnFile<TypeParam>;
    TypeParam columns = File::Changed();
    ASSERT_TRUE(File::Save(columns, ToQString(this->m_dir / "file")));
    const std::vector<std::uint8_t> bytes = ReadFileBytes(this->m_dir / "file");
    EXPECT_EQ(bytes.size(), File::kSize);
    EXPECT_EQ(bytes, File::Expected(columns).Bytes());

    TypeParam loaded;
    File::Load(loaded, ToQString(this->m_dir / "file"));
    EXPECT_EQ(loaded, columns);
}

TYPED_TEST(ColumnSettingsTest, MissingShortOrForeignFileGivesDefaults)
{
    using File = ColumnFile<TypeParam>;
    const std::vector<std::uint8_t> good = File::Expected(File::Changed()).Bytes();
    const std::size_t magicSize = File::kMagic.size();
    for (std::size_t size : {std::size_t{0}, magicSize - 1, magicSize, magicSize + 5, File::kSize - 1}) {
        SCOPED_TRACE(size);
        WriteFileBytes(this->m_dir / "file", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)});
        EXPECT_EQ(this->Loaded(this->m_dir / "file"), TypeParam{});
        EXPECT_FALSE(this->m_fromFile);
    }
    std::vector<std::uint8_t> foreign = good;
    foreign[1] ^= 0x20; // the case of one letter
    WriteFileBytes(this->m_dir / "file", foreign);
    EXPECT_EQ(this->Loaded(this->m_dir / "file"), TypeParam{});
    EXPECT_FALSE(this->m_fromFile);

    EXPECT_EQ(this->Loaded(this->m_dir / "absent"), TypeParam{});
    EXPECT_FALSE(this->m_fromFile);
    WriteFileBytes(this->m_dir / "file", good);
    EXPECT_EQ(this->Loaded(this->m_dir / "file"), File::Changed());
    EXPECT_TRUE(this->m_fromFile);
}

TYPED_TEST(ColumnSettingsTest, FailedSaveResetsTheRecordOnlyWhenTheMagicCouldNotBeWritten)
{
    using File = ColumnFile<TypeParam>;
    TypeParam columns = File::Changed();
    EXPECT_FALSE(File::Save(columns, ToQString(this->m_dir / "missing" / "file")));
    EXPECT_EQ(columns, File::Changed());

    // A file that cannot grow to the magic text's length.
    {
        const CFileSizeLimit limit(4);
        EXPECT_FALSE(File::Save(columns, ToQString(this->m_dir / "file")));
    }
    EXPECT_EQ(columns, TypeParam{});
    EXPECT_FALSE(std::filesystem::exists(this->m_dir / "file"));
}

TEST(ColumnSettingsDefaults, AreTheGridsStartingWidths)
{
    const EventColumns event;
    EXPECT_EQ(event.widths, (std::array<float, 6>{100, 100, 100, 50, 50, 400}));
    EXPECT_EQ(event.storedValues, (std::array<std::int32_t, 2>{800, 400}));
    const ManagerColumns manager;
    EXPECT_EQ(manager.fingerprintWidths, (std::array<float, 2>{50, 350}));
    EXPECT_EQ(manager.personWidths, (std::array<float, 4>{50, 50, 50, 300}));
    EXPECT_EQ(manager.storedValues, (std::array<std::int32_t, 4>{400, 400, 400, 400}));
}

TEST(ColumnSettingsProgramFolder, FilesAreEvaAndMva)
{
    CTempDir dir;
    SetProgramFolder(ToQString(dir.Path()));
    EventColumns event = ChangedEventColumns();
    ManagerColumns manager = ChangedManagerColumns();
    EXPECT_TRUE(SaveEventColumns(event));
    EXPECT_TRUE(SaveManagerColumns(manager));
    EXPECT_EQ(ReadFileBytes(dir / "eva"), ColumnFile<EventColumns>::Expected(event).Bytes());
    EXPECT_EQ(ReadFileBytes(dir / "mva"), ColumnFile<ManagerColumns>::Expected(manager).Bytes());
    EventColumns eventRead;
    ManagerColumns managerRead;
    LoadEventColumns(eventRead);
    LoadManagerColumns(managerRead);
    EXPECT_EQ(eventRead, event);
    EXPECT_EQ(managerRead, manager);
    SetProgramFolder({});
}

} // namespace
