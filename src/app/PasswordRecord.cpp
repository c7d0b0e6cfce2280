/*
 * Stores a password as a random salt and a SHA-256 digest in a small record file, and checks
 * entered passwords against that record. Reading from the file and parsing from memory share the
 * same field checks. Matching repeats the digest with the stored salt, so writing and matching
 * must hash the same bytes in the same order.
 */
#include "app/PasswordRecord.h"

#include "app/ProgramFolder.h"
#include "app/RecordFile.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

// 16 bytes of salt plus 32 of digest. The length byte does not count itself, which makes the file
// 49 bytes long.
constexpr std::uint8_t kRecordLength = 48; // salt and digest

QString RecordPath() { return ProgramFile(QString::fromLatin1(kPasswordRecordName)); }

// The salt is hashed before the password. This order is part of the record format: after a change,
// existing records would no longer match their passwords.
std::array<std::uint8_t, 32> Digest(const std::array<std::uint8_t, 16>& salt, const QByteArray& password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(salt.data()), static_cast<qsizetype>(salt.size())));
    hash.addData(password);
    const QByteArray result = hash.result();
    std::array<std::uint8_t, 32> digest{};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(result.constData()), digest.size(), digest.begin());
    return digest;
}

// The fields after the file was read: anything but exactly the 49 bytes of a record is damage.
PasswordRecordState ReadFields(CRecordReader& reader, PasswordRecord& record)
{
    std::uint8_t length = 0;
    reader.Byte(length);
    PasswordRecord read;
    for (std::uint8_t& byte : read.salt)
        reader.Byte(byte);
    for (std::uint8_t& byte : read.digest)
        reader.Byte(byte);
    // Reading errors are checked once, after all fields. AtEnd also turns away a record with extra
    // bytes behind a valid one.
    if (!reader.Ok() || length != kRecordLength || !reader.AtEnd())
        return PasswordRecordState::Unusable;
    // The caller's record is assigned only after the checks, so a damaged file leaves it
    // unchanged.
    record = read;
    return PasswordRecordState::Valid;
}

} // namespace

// A missing file is reported apart from an unusable one. problem may be null; it receives the
// reader's own text when the file could not be read and "damaged" when its contents are wrong.
PasswordRecordState ReadPasswordRecord(PasswordRecord& record, QString* problem)
{
    CRecordReader reader(RecordPath());
    switch (reader.State()) {
    case SmallFileState::Missing:
        return PasswordRecordState::Missing;
    case SmallFileState::Unusable:
        if (problem != nullptr)
            *problem = reader.Problem();
        return PasswordRecordState::Unusable;
    case SmallFileState::Read:
        break;
    }
    const PasswordRecordState state = ReadFields(reader, record);
    if (state == PasswordRecordState::Unusable && problem != nullptr)
        *problem = QStringLiteral("damaged");
    return state;
}

PasswordRecordState ParsePasswordRecord(const QByteArray& bytes, PasswordRecord& record)
{
    CRecordReader reader(bytes);
    return ReadFields(reader, record);
}

PasswordWrite WritePasswordRecord(const QByteArray& password)
{
    PasswordRecord record;
    // A fresh salt for each write makes the same password give a different digest each time. Only
    // the low 8 bits of each random number are kept.
    for (std::uint8_t& byte : record.salt)
        byte = static_cast<std::uint8_t>(QRandomGenerator::system()->generate());
    record.digest = Digest(record.salt, password);

    CRecordWriter writer(RecordPath(), SmallFileAccess::OwnerOnly);
    if (!writer.IsOpen())
        return PasswordWrite::NotCreated;
    writer.Byte(kRecordLength);
    for (const std::uint8_t byte : record.salt)
        writer.Byte(byte);
    for (const std::uint8_t byte : record.digest)
        writer.Byte(byte);
    // NotCreated means that the writer did not open; a failure after that shows up here, as any
    // commit result other than Written.
    return writer.Commit() == SmallFileWrite::Written ? PasswordWrite::Written : PasswordWrite::Failed;
}

// Both QString overloads convert to UTF-8; a different encoding in one of them would make
// passwords with non-ASCII characters fail to match.
PasswordWrite WritePasswordRecord(const QString& password) { return WritePasswordRecord(password.toUtf8()); }

bool PasswordMatches(const PasswordRecord& record, const QByteArray& password)
{
    // Every byte is compared, so the time taken tells nothing of where a guess went wrong.
    const auto digest = Digest(record.salt, password);
    std::uint8_t difference = 0;
    // XOR gives 0 only for equal bytes, and OR keeps every bit that differed: 0x0F against 0x0D
    // leaves 0x02, which later equal bytes cannot clear.
    for (std::size_t i = 0; i < digest.size(); ++i)
        difference |= static_cast<std::uint8_t>(digest[i] ^ record.digest[i]);
    return difference == 0;
}

bool PasswordMatches(const PasswordRecord& record, const QString& password)
{
    return PasswordMatches(record, password.toUtf8());
}
