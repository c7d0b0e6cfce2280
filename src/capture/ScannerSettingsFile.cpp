/*
 * Stores the two slider positions as a 21-byte file and reads them back: the 13-letter signature,
 * then brightness at offset 13 and contrast at offset 17, both little-endian 32-bit integers on
 * every platform.
 */
#include "capture/ScannerSettingsFile.h"

#include "app/SmallFile.h"

#include <QtEndian>

namespace {

// The word at the file's start is spelt as the files in use spell it.
constexpr char kSignature[] = "ScanerSetings";
// Leaves out the terminating zero, which the file does not hold.
constexpr qsizetype kSignatureSize = sizeof(kSignature) - 1;
constexpr qsizetype kFieldSize = 4;
constexpr qsizetype kFileSize = kSignatureSize + 2 * kFieldSize;

std::int32_t FieldAt(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<std::int32_t>(bytes.constData() + offset);
}

void AppendField(QByteArray& bytes, std::int32_t value)
{
    char field[kFieldSize];
    qToLittleEndian(value, field);
    bytes.append(field, kFieldSize);
}

} // namespace

std::optional<ScannerSettings> ReadScannerSettings(const QString& path)
{
    const SmallFileContent file = ReadSmallFile(path);
    // The size test covers both fields, so FieldAt stays inside the bytes; a longer file passes
    // and its tail is ignored.
    if (file.state != SmallFileState::Read || file.bytes.size() < kFileSize ||
        !file.bytes.startsWith(QByteArray::fromRawData(kSignature, kSignatureSize)))
        return std::nullopt;
    return ScannerSettings{FieldAt(file.bytes, kSignatureSize), FieldAt(file.bytes, kSignatureSize + kFieldSize)};
}

bool WriteScannerSettings(const QString& path, const ScannerSettings& settings)
{
    QByteArray bytes(kSignature, kSignatureSize);
    AppendField(bytes, settings.brightness);
    AppendField(bytes, settings.contrast);
    return WriteSmallFile(path, bytes) == SmallFileWrite::Written;
}
