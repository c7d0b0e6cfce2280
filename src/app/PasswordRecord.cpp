#include "app/PasswordRecord.h"

#include "app/ProgramFolder.h"
#include "app/RecordFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

namespace {

constexpr std::uint8_t kRecordLength = 48; // salt and digest

QString RecordPath() { return ProgramFile(QString::fromLatin1(kPasswordRecordName)); }

std::array<std::uint8_t, 32> Digest(const std::array<std::uint8_t, 16>& salt, const QString& password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(salt.data()), static_cast<qsizetype>(salt.size())));
    hash.addData(password.toLocal8Bit());
    const QByteArray result = hash.result();
    std::array<std::uint8_t, 32> digest{};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(result.constData()), digest.size(), digest.begin());
    return digest;
}

} // namespace

bool ReadPasswordRecord(PasswordRecord& record)
{
    CRecordReader reader(RecordPath());
    std::uint8_t length = 0;
    reader.Byte(length);
    if (!reader.Ok() || length != kRecordLength)
        return false;
    PasswordRecord read;
    for (std::uint8_t& byte : read.salt)
        reader.Byte(byte);
    for (std::uint8_t& byte : read.digest)
        reader.Byte(byte);
    if (!reader.Ok())
        return false;
    record = read;
    return true;
}

PasswordWrite WritePasswordRecord(const QString& password)
{
    PasswordRecord record;
    for (std::uint8_t& byte : record.salt)
        byte = static_cast<std::uint8_t>(QRandomGenerator::system()->generate());
    record.digest = Digest(record.salt, password);

    CRecordWriter writer(RecordPath());
    if (!writer.IsOpen())
        return PasswordWrite::NotCreated;
    QFile::setPermissions(RecordPath(), QFile::ReadOwner | QFile::WriteOwner);
    writer.Byte(kRecordLength);
    for (const std::uint8_t byte : record.salt)
        writer.Byte(byte);
    for (const std::uint8_t byte : record.digest)
        writer.Byte(byte);
    return writer.Ok() ? PasswordWrite::Written : PasswordWrite::Failed;
}

bool PasswordMatches(const PasswordRecord& record, const QString& text)
{
    // Every byte is compared, so the time taken tells nothing of where a guess went wrong.
    const auto digest = Digest(record.salt, text);
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < digest.size(); ++i)
        difference |= static_cast<std::uint8_t>(digest[i] ^ record.digest[i]);
    return difference == 0;
}
