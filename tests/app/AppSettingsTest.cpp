#include "FileFaults.h"
#include "SettingsFileBytes.h"

#include "app/AppSettings.h"
#include "app/ProgramFolder.h"
#include "extract/AlgorithmParams.h"
#include "match/Thresholds.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSettingsFileSize = 146;

AppSettings Defaults()
{
    AppSettings settings;
    ComputeThresholds(settings);
    return settings;
}

// Every field away from its default, with thresholds that agree with the sliders.
AppSettings Changed()
{
    AppSettings s;
    s.checkNameWhileWriting = false;
    s.directAddOnly = true;
    s.returnAfterAdd = false;
    s.allowedRotation = 45;
    s.spareValue = -7;
    s.addUnidentified = true;
    s.showFeatures = true;
    s.autoRefresh = false;
    s.automaticFreezing = false;
    s.freezingThreshold = 200;
    s.automaticIdentification = false;
    s.addFingerprintsMode = kAddBothHands;
    s.pictureShown = true;
    s.mainWindowMaximized = false;
    s.mainWindowRect = {-8, 12, 1930, 1090};
    s.lineRatio = 1.5f;
    s.compaqRatio = 0.25f;
    s.qualityControlEnrollment = false;
    s.qualityControlFreezing = true;
    s.scannerType = kScannerUareU;
    s.uareuRatio = 2.0f;
    s.fileRatio = 0.75f;
    s.lptPortAddress = kLptPort3BC;
    s.enrollmentSlider = 0;
    s.matchingSlider = 5;
    s.qualityControlSlider = 3;
    s.fullSearch = true;
    s.qualityControlFalseAcceptance = 0;
    s.matchingFalseAcceptance = 3;
    ComputeThresholds(s);
    return s;
}

// The scanner types handed to the main window, in order.
struct ScannerTypeLog {
    std::vector<std::int32_t> applied;
    SettingsHooks Hooks()
    {
        return {[this](std::int32_t type) { applied.push_back(type); }};
    }
};

class AppSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { SetProgramFolder({}); }

    AppSettings Load(const std::filesystem::path& path, AppSettings settings = {})
    {
        LoadSettings(settings, m_log.Hooks(), ToQString(path));
        return settings;
    }

    CTempDir m_dir;
    ScannerTypeLog m_log;
};

TEST_F(AppSettingsTest, EveryFieldRoundTripsThroughTheFile)
{
    const AppSettings changed = Changed();
    ASSERT_TRUE(SaveSettings(changed, ToQString(m_dir / "prp")));
    EXPECT_EQ(ReadFileBytes(m_dir / "prp").size(), kSettingsFileSize);

    EXPECT_EQ(Load(m_dir / "prp"), changed);
    EXPECT_EQ(m_log.applied, (std::vector<std::int32_t>{kScannerCompaq, kScannerUareU}));
}

TEST_F(AppSettingsTest, FileLayoutMatchesAHandBuiltFile)
{
    CFileBytes file;
    file.Text("FPMProperties");
    for (std::int32_t value : {1, 0, 1, 90, 1, 999, 999, 0, 1, 1, 0, 6, 1})
        file.Int32(value);
    file.Int32(2).Int32(1).Int32(0);                // fields 14 to 16
    file.Int32(10).Int32(20).Int32(810).Int32(620); // 17 at offset 77
    file.Float(1.25f).Float(0.5f);                  // 18 at 93, 19 at 97
    file.Byte(0);                                   // 20 at 101
    file.Int32(1).Int32(kScannerUareU);             // 21 at 102, 22 at 106
    file.Float(3.0f).Float(0.125f);                 // 23 at 110, 24 at 114
    file.Int32(kLptPort378).Int32(2).Int32(0).Int32(3).Int32(1).Int32(1).Int32(3); // 25..31 from 118
    ASSERT_EQ(file.Bytes().size(), kSettingsFileSize);
    WriteFileBytes(m_dir / "prp", file.Bytes());

    const AppSettings s = Load(m_dir / "prp");
    EXPECT_EQ(s.allowedRotation, 90);
    EXPECT_EQ(s.addFingerprintsMode, kAddRightHand);
    EXPECT_TRUE(s.pictureShown);
    EXPECT_FALSE(s.mainWindowMaximized);
    EXPECT_EQ(s.mainWindowRect, (WindowRect{10, 20, 810, 620}));
    EXPECT_EQ(s.lineRatio, 1.25f);
    EXPECT_EQ(s.compaqRatio, 0.5f);
    EXPECT_FALSE(s.qualityControlEnrollment);
    EXPECT_TRUE(s.qualityControlFreezing);
    EXPECT_EQ(s.scannerType, kScannerUareU);
    EXPECT_EQ(s.uareuRatio, 3.0f);
    EXPECT_EQ(s.fileRatio, 0.125f);
    EXPECT_EQ(s.lptPortAddress, kLptPort378);
    EXPECT_EQ(s.enrollmentSlider, 2);
    EXPECT_EQ(s.matchingSlider, 0);
    EXPECT_EQ(s.qualityControlSlider, 3);
    EXPECT_TRUE(s.fullSearch);
    EXPECT_EQ(s.qualityControlFalseAcceptance, 1);
    EXPECT_EQ(s.matchingFalseAcceptance, 3);
    EXPECT_EQ(s.matchingThreshold, 150); // the stored 999 is replaced
    EXPECT_EQ(s.enrollmentThreshold, 40);

    // Written back, the record gives the same bytes, stored thresholds now derived.
    ASSERT_TRUE(SaveSettings(s, ToQString(m_dir / "again")));
    std::vector<std::uint8_t> expected = file.Bytes();
    const std::vector<std::uint8_t> derived = CFileBytes().Int32(150).Int32(40).Bytes();
    std::copy(derived.begin(), derived.end(), expected.begin() + 13 + 5 * 4);
    EXPECT_EQ(ReadFileBytes(m_dir / "again"), expected);
}

TEST_F(AppSettingsTest, StoredValuesAreReadAsTheFieldTypesSay)
{
    CFileBytes file;
    file.Text("FPMProperties").Int32(7).Int32(-1); // any nonzero flag is true
    for (int field = 3; field <= 13; ++field)
        file.Int32(0);
    file.Int32(0x0102); // only the low byte of the add-fingerprints mode counts
    while (file.Bytes().size() < 101)
        file.Int32(0);
    file.Byte(0x80); // the one-byte flag
    while (file.Bytes().size() < kSettingsFileSize)
        file.Int32(0);
    WriteFileBytes(m_dir / "prp", file.Bytes());

    const AppSettings s = Load(m_dir / "prp");
    EXPECT_TRUE(s.checkNameWhileWriting);
    EXPECT_TRUE(s.directAddOnly);
    EXPECT_EQ(s.addFingerprintsMode, 2);
    EXPECT_TRUE(s.qualityControlEnrollment);

    ASSERT_TRUE(SaveSettings(s, ToQString(m_dir / "again")));
    const std::vector<std::uint8_t> saved = ReadFileBytes(m_dir / "again");
    EXPECT_EQ(saved[13], 1); // flags are written as 0 or 1
    EXPECT_EQ(saved[17], 1);
    EXPECT_EQ(saved[13 + 13 * 4], 2);
    EXPECT_EQ(saved[13 + 13 * 4 + 1], 0);
    EXPECT_EQ(saved[101], 1);
}

TEST_F(AppSettingsTest, ShortOrMissingFileGivesAllDefaults)
{
    ASSERT_TRUE(SaveSettings(Changed(), ToQString(m_dir / "full")));
    const std::vector<std::uint8_t> full = ReadFileBytes(m_dir / "full");
    // The window rectangle is the one field the defaults leave alone.
    AppSettings expected = Defaults();
    expected.mainWindowRect = Changed().mainWindowRect;
    for (std::size_t size : {std::size_t{0}, std::size_t{12}, std::size_t{13}, std::size_t{93}, kSettingsFileSize - 1}) {
        SCOPED_TRACE(size);
        WriteFileBytes(m_dir / "prp", {full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)});
        EXPECT_EQ(Load(m_dir / "prp", Changed()), expected);
    }
    EXPECT_EQ(Load(m_dir / "absent", Changed()), expected);
}

TEST_F(AppSettingsTest, ShortFileLeavesNoFieldBehindAndUndoesItsScannerType)
{
    ASSERT_TRUE(SaveSettings(Changed(), ToQString(m_dir / "full")));
    std::vector<std::uint8_t> bytes = ReadFileBytes(m_dir / "full");
    bytes.pop_back();
    WriteFileBytes(m_dir / "prp", bytes);

    AppSettings before;
    before.mainWindowRect = {1, 2, 3, 4};
    const AppSettings s = Load(m_dir / "prp", before);
    EXPECT_EQ(s.mainWindowRect, (WindowRect{1, 2, 3, 4}));
    // Defaults, the file's U.are.U scanner once field 22 was read, defaults again.
    EXPECT_EQ(m_log.applied, (std::vector<std::int32_t>{kScannerCompaq, kScannerUareU, kScannerCompaq}));
}

TEST_F(AppSettingsTest, RatiosOutsideZeroTo200MarkTheFileAsDamaged)
{
    ASSERT_TRUE(SaveSettings(Changed(), ToQString(m_dir / "full")));
    const std::vector<std::uint8_t> full = ReadFileBytes(m_dir / "full");
    AppSettings defaults = Defaults();
    defaults.mainWindowRect = Changed().mainWindowRect;
    struct Field {
        const char* name;
        std::size_t offset;
        float AppSettings::*ratio;
    };
    const Field fields[] = {{"line", 93, &AppSettings::lineRatio},
                            {"compaq", 97, &AppSettings::compaqRatio},
                            {"uareu", 110, &AppSettings::uareuRatio},
                            {"file", 114, &AppSettings::fileRatio}};
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::pair<float, bool> values[] = {
        {1e8f, false},  {200.001f, false}, {-0.5f, false},
        {-kInf, false}, {kInf, false},     {std::numeric_limits<float>::quiet_NaN(), false},
        {0.0f, true},   {200.0f, true},    {1e-8f, true},
    };
    for (const Field& field : fields) {
        for (const auto& [value, kept] : values) {
            SCOPED_TRACE(std::string(field.name) + " " + std::to_string(value));
            CFileBytes patch;
            patch.Float(value);
            std::vector<std::uint8_t> bytes = full;
            std::ranges::copy(patch.Bytes(), bytes.begin() + static_cast<std::ptrdiff_t>(field.offset));
            WriteFileBytes(m_dir / "prp", bytes);
            const AppSettings s = Load(m_dir / "prp", Changed());
            if (kept) {
                AppSettings expected = Changed();
                expected.*field.ratio = value;
                EXPECT_EQ(s, expected);
            } else {
                EXPECT_EQ(s, defaults);
                EXPECT_EQ(EngineSettingsFrom(s).sample.lineRatio, 1.0f);
                EXPECT_EQ(EngineSettingsFrom(s).sample.fileRatio, 1.0f);
            }
        }
    }
}

TEST_F(AppSettingsTest, ForeignMagicGivesDefaults)
{
    ASSERT_TRUE(SaveSettings(Changed(), ToQString(m_dir / "full")));
    const std::vector<std::uint8_t> good = ReadFileBytes(m_dir / "full");
    for (const char* magic : {"FPMPropertiez", "fPMProperties", "FPMPropertieS", "FPMProperties"}) {
        SCOPED_TRACE(magic);
        std::vector<std::uint8_t> bytes = good;
        std::copy(magic, magic + 13, bytes.begin());
        WriteFileBytes(m_dir / "prp", bytes);
        const bool genuine = std::string_view(magic) == "FPMProperties";
        EXPECT_EQ(Load(m_dir / "prp"), genuine ? Changed() : Defaults());
    }
}

TEST_F(AppSettingsTest, ThresholdsComeFromTheTableWhateverTheFileHolds)
{
    struct Case {
        std::int32_t matchingSlider, matchingChoice, qualitySlider, qualityChoice;
        std::int32_t matchingThreshold, enrollmentThreshold;
    };
    // Out-of-range values are taken as the nearest table entry.
    for (const Case& c : {Case{0, 3, 1, 2, 150, 60}, Case{9, -1, -3, 7, 25, 150}, Case{2, 2, 3, 0, 60, 33}}) {
        AppSettings s;
        s.matchingThreshold = 12345;
        s.enrollmentThreshold = -5;
        s.matchingSlider = c.matchingSlider;
        s.matchingFalseAcceptance = c.matchingChoice;
        s.qualityControlSlider = c.qualitySlider;
        s.qualityControlFalseAcceptance = c.qualityChoice;
        ASSERT_TRUE(SaveSettings(s, ToQString(m_dir / "prp")));
        const AppSettings loaded = Load(m_dir / "prp");
        EXPECT_EQ(loaded.matchingThreshold, c.matchingThreshold);
        EXPECT_EQ(loaded.enrollmentThreshold, c.enrollmentThreshold);
        EXPECT_EQ(EngineSettingsFrom(loaded).sample.matchingThreshold, c.matchingThreshold);
        EXPECT_EQ(EngineSettingsFrom(loaded).sample.enrollmentThreshold, c.enrollmentThreshold);
    }
}

TEST_F(AppSettingsTest, EngineSettingsTakeRatiosSlidersRotationAndFullSearch)
{
    AppSettings s = Changed();
    ComputeThresholds(s);
    const EngineSettings engine = EngineSettingsFrom(s);
    const SampleSettings& current = engine.sample;
    EXPECT_EQ(current.lineRatio, 1.5f);
    EXPECT_EQ(current.compaqRatio, 0.25f);
    EXPECT_EQ(current.uareuRatio, 2.0f);
    EXPECT_EQ(current.fileRatio, 0.75f);
    EXPECT_EQ(s.matchingThreshold, 51);
    EXPECT_EQ(s.enrollmentThreshold, 33);
    EXPECT_EQ(current.matchingThreshold, 51);
    EXPECT_EQ(current.enrollmentThreshold, 33);
    EXPECT_EQ(engine.params.extractionMode, 3);
    EXPECT_EQ(engine.params.matcherMode, 0);
    EXPECT_EQ(engine.params.symmetricMatch, 1); // the mode's table row is applied
    EXPECT_EQ(engine.allowedRotation, s.allowedRotation);
    EXPECT_TRUE(engine.fullSearch);
}

TEST_F(AppSettingsTest, DefaultsKeepTheWindowRectangleAndGiveThresholds60)
{
    AppSettings s = Changed();
    SetDefaultSettings(s, m_log.Hooks());
    EXPECT_EQ(s.matchingThreshold, 60);
    EXPECT_EQ(s.enrollmentThreshold, 60);
    EXPECT_EQ(s.mainWindowRect, Changed().mainWindowRect);
    s.mainWindowRect = {};
    EXPECT_EQ(s, Defaults());
    EXPECT_EQ(m_log.applied, std::vector<std::int32_t>{kScannerCompaq});
    EXPECT_EQ(EngineSettingsFrom(s).sample.matchingThreshold, 60);
}

TEST_F(AppSettingsTest, ProgramFolderFileIsUsedAndFailuresAreReported)
{
    SetProgramFolder({});
    EXPECT_FALSE(SaveSettings(Changed()));

    SetProgramFolder(ToQString(m_dir.Path()));
    ASSERT_TRUE(SaveSettings(Changed()));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "prp"));
    AppSettings s;
    LoadSettings(s, {});
    EXPECT_EQ(s, Changed());

    EXPECT_FALSE(SaveSettings(Changed(), ToQString(m_dir / "missing" / "prp")));
    EXPECT_FALSE(SaveSettings(Changed(), ToQString(m_dir.Path())));
    // Something that is no regular file at the name is never replaced.
    ASSERT_TRUE(MakeFifo(m_dir / "fifo"));
    EXPECT_FALSE(SaveSettings(Changed(), ToQString(m_dir / "fifo")));
    EXPECT_TRUE(std::filesystem::is_fifo(m_dir / "fifo"));
}

} // namespace
