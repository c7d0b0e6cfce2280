#include "capture/ScannerSettingsFile.h"

#include "app/ProgramFolder.h"
#include "app/RecordFile.h"

#include <string_view>

namespace {

// Spelt as the files already written spell it.
constexpr std::string_view kScannerSettingsMagic = "ScanerSetings";

} // namespace

std::optional<ScannerSettings> ReadScannerSettings(const QString& path)
{
    CRecordReader in(path);
    in.Magic(kScannerSettingsMagic);
    ScannerSettings read;
    in.Int32(read.brightness);
    in.Int32(read.contrast);
    if (!in.Ok())
        return std::nullopt;
    return read;
}

SmallFileWrite WriteScannerSettings(const QString& path, const ScannerSettings& settings)
{
    CRecordWriter out(path);
    if (!out.IsOpen())
        return SmallFileWrite::NotCreated;
    out.Magic(kScannerSettingsMagic);
    out.Int32(settings.brightness);
    out.Int32(settings.contrast);
    return out.Commit();
}

QString ScannerSettingsPath() { return ProgramFile(QString::fromLatin1(kScannerSettingsFileName)); }
