#include "app/AppSettings.h"

#include "app/ProgramFolder.h"
#include "app/RecordFile.h"
#include "match/Thresholds.h"

namespace {

constexpr std::string_view kSettingsMagic = "FPMProperties";

void ApplyScannerType(const SettingsHooks& hooks, std::int32_t scannerType)
{
    if (hooks.applyScannerType)
        hooks.applyScannerType(scannerType);
}

// The fields after the magic, in file order. The scanner type is applied as soon as it has
// been read, before the rest of the file; false at the first field that cannot be read.
bool ReadFields(CRecordReader& in, AppSettings& s, const SettingsHooks& hooks)
{
    in.Flag32(s.checkNameWhileWriting);
    in.Flag32(s.directAddOnly);
    in.Flag32(s.returnAfterAdd);
    in.Int32(s.allowedRotation);
    in.Int32(s.spareValue);
    in.Int32(s.matchingThreshold);
    in.Int32(s.enrollmentThreshold);
    in.Flag32(s.addUnidentified);
    in.Flag32(s.showFeatures);
    in.Flag32(s.autoRefresh);
    in.Flag32(s.automaticFreezing);
    in.Int32(s.freezingThreshold);
    in.Flag32(s.automaticIdentification);
    std::int32_t addMode = 0;
    in.Int32(addMode);
    s.addFingerprintsMode = static_cast<std::uint8_t>(addMode & 0xFF);
    in.Flag32(s.pictureShown);
    in.Flag32(s.mainWindowMaximized);
    in.Int32(s.mainWindowRect.left);
    in.Int32(s.mainWindowRect.top);
    in.Int32(s.mainWindowRect.right);
    in.Int32(s.mainWindowRect.bottom);
    in.Float(s.lineRatio);
    in.Float(s.compaqRatio);
    in.Flag8(s.qualityControlEnrollment);
    in.Flag32(s.qualityControlFreezing);
    in.Int32(s.scannerType);
    if (!in.Ok())
        return false;
    ApplyScannerType(hooks, s.scannerType);

    in.Float(s.uareuRatio);
    in.Float(s.fileRatio);
    in.Int32(s.lptPortAddress);
    in.Int32(s.enrollmentSlider);
    in.Int32(s.matchingSlider);
    in.Int32(s.qualityControlSlider);
    in.Flag32(s.fullSearch);
    in.Int32(s.qualityControlFalseAcceptance);
    in.Int32(s.matchingFalseAcceptance);
    return in.Ok();
}

// A ratio the Properties dialog cannot produce (beyond 0..200, not a number, infinite) marks
// the file as damaged: extraction would turn it into a scale or coordinates beyond 32 bits.
bool RatiosInRange(const AppSettings& s)
{
    return IsRatioInRange(s.lineRatio) && IsRatioInRange(s.compaqRatio) && IsRatioInRange(s.uareuRatio) &&
           IsRatioInRange(s.fileRatio);
}

void WriteFields(CRecordWriter& out, const AppSettings& s)
{
    out.Flag32(s.checkNameWhileWriting);
    out.Flag32(s.directAddOnly);
    out.Flag32(s.returnAfterAdd);
    out.Int32(s.allowedRotation);
    out.Int32(s.spareValue);
    out.Int32(s.matchingThreshold);
    out.Int32(s.enrollmentThreshold);
    out.Flag32(s.addUnidentified);
    out.Flag32(s.showFeatures);
    out.Flag32(s.autoRefresh);
    out.Flag32(s.automaticFreezing);
    out.Int32(s.freezingThreshold);
    out.Flag32(s.automaticIdentification);
    out.Int32(s.addFingerprintsMode);
    out.Flag32(s.pictureShown);
    out.Flag32(s.mainWindowMaximized);
    out.Int32(s.mainWindowRect.left);
    out.Int32(s.mainWindowRect.top);
    out.Int32(s.mainWindowRect.right);
    out.Int32(s.mainWindowRect.bottom);
    out.Float(s.lineRatio);
    out.Float(s.compaqRatio);
    out.Flag8(s.qualityControlEnrollment);
    out.Flag32(s.qualityControlFreezing);
    out.Int32(s.scannerType);
    out.Float(s.uareuRatio);
    out.Float(s.fileRatio);
    out.Int32(s.lptPortAddress);
    out.Int32(s.enrollmentSlider);
    out.Int32(s.matchingSlider);
    out.Int32(s.qualityControlSlider);
    out.Flag32(s.fullSearch);
    out.Int32(s.qualityControlFalseAcceptance);
    out.Int32(s.matchingFalseAcceptance);
}

} // namespace

void ComputeThresholds(AppSettings& settings)
{
    settings.matchingThreshold = ThresholdFromTable(settings.matchingSlider, settings.matchingFalseAcceptance);
    settings.enrollmentThreshold =
        ThresholdFromTable(settings.qualityControlSlider, settings.qualityControlFalseAcceptance);
}

EngineSettings EngineSettingsFrom(const AppSettings& settings)
{
    EngineSettings engine;
    engine.sample = SampleSettingsFromChoices(settings.lineRatio, settings.compaqRatio, settings.uareuRatio,
                                              settings.fileRatio, settings.matchingSlider,
                                              settings.matchingFalseAcceptance, settings.qualityControlSlider,
                                              settings.qualityControlFalseAcceptance);
    engine.params = AlgorithmParamsFromPositions(AlgorithmParams{}, settings.matchingSlider,
                                                 settings.qualityControlSlider);
    engine.allowedRotation = settings.allowedRotation;
    engine.fullSearch = settings.fullSearch;
    return engine;
}

void SetDefaultSettings(AppSettings& settings, const SettingsHooks& hooks)
{
    const WindowRect kept = settings.mainWindowRect;
    settings = AppSettings{};
    settings.mainWindowRect = kept;
    ApplyScannerType(hooks, settings.scannerType);
    ComputeThresholds(settings);
}

namespace {

// The record after the file was read (or not found); the defaults for anything but a whole one.
void LoadSettingsRecord(AppSettings& settings, const SettingsHooks& hooks, CRecordReader& in)
{
    SetDefaultSettings(settings, hooks);
    if (!in.IsOpen())
        return;
    in.Magic(kSettingsMagic);
    if (!in.Ok()) {
        SetDefaultSettings(settings, hooks);
        return;
    }
    // Read into a copy: a file that ends early leaves no field of it behind, the window
    // rectangle included.
    AppSettings read = settings;
    if (!ReadFields(in, read, hooks) || !RatiosInRange(read)) {
        SetDefaultSettings(settings, hooks);
        return;
    }
    settings = read;
    ComputeThresholds(settings);
}

} // namespace

void LoadSettings(AppSettings& settings, const SettingsHooks& hooks)
{
    LoadSettings(settings, hooks, ProgramFile(QString::fromLatin1(kSettingsFileName)));
}

void LoadSettings(AppSettings& settings, const SettingsHooks& hooks, const QString& path)
{
    CRecordReader in(path);
    LoadSettingsRecord(settings, hooks, in);
}

void LoadSettingsFromBytes(AppSettings& settings, const SettingsHooks& hooks, const QByteArray& bytes)
{
    CRecordReader in(bytes);
    LoadSettingsRecord(settings, hooks, in);
}

bool SaveSettings(const AppSettings& settings)
{
    return SaveSettings(settings, ProgramFile(QString::fromLatin1(kSettingsFileName)));
}

bool SaveSettings(const AppSettings& settings, const QString& path)
{
    CRecordWriter out(path);
    out.Magic(kSettingsMagic);
    WriteFields(out, settings);
    return out.Commit() == SmallFileWrite::Written;
}
