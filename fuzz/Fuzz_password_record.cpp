// Feeds arbitrary bytes to the password record reader: only the exact 49-byte record is valid,
// and anything else is unusable (never "no password").
#include "app/PasswordRecord.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    PasswordRecord record;
    const PasswordRecordState state = ParsePasswordRecord(bytes, record);
    const bool whole = size == 49 && data[0] == 48;
    if ((state == PasswordRecordState::Valid) != whole || state == PasswordRecordState::Missing)
        __builtin_trap();
    if (whole && (record.salt[0] != data[1] || record.digest[31] != data[48]))
        __builtin_trap();
    return 0;
}
