#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// The database modification password, kept as a salted SHA-256 digest in the record "lala" of
// the program folder: one byte 48 (the length of what follows), 16 bytes of salt, then the
// digest of the salt followed by the password's bytes. A password typed on the command line is
// hashed as the bytes typed; a text from a dialog as its UTF-8.
inline constexpr const char* kPasswordRecordName = "lala";
inline constexpr int kMaxPasswordLength = 255; // characters

struct PasswordRecord {
    std::array<std::uint8_t, 16> salt{};
    std::array<std::uint8_t, 32> digest{};
};

// Access control fails closed: only a record that is not there means that no password is set.
enum class PasswordRecordState {
    Missing,  // no password: every answer is accepted
    Valid,    // the record was read; answers are checked against it
    Unusable, // there, but unreadable (permissions, not a regular file, I/O error) or damaged
              // (another length byte, too short or too long): protected, and no answer can be
              // checked, so the database stays read-only
};

// Reads the record of the program folder; the record is set only when Valid. For Unusable,
// `problem` (when given) receives a short reason for the operator.
PasswordRecordState ReadPasswordRecord(PasswordRecord& record, QString* problem = nullptr);
// The same on the bytes of a record file.
PasswordRecordState ParsePasswordRecord(const QByteArray& bytes, PasswordRecord& record);

enum class PasswordWrite {
    Written,
    NotCreated, // the file could not be created; the old record is untouched
    Failed,     // not written in full; the old record is untouched
};
// Draws a new salt and replaces the record for the password, readable by its owner only.
PasswordWrite WritePasswordRecord(const QByteArray& password);
PasswordWrite WritePasswordRecord(const QString& password);

// Whether the password is that of the record.
bool PasswordMatches(const PasswordRecord& record, const QByteArray& password);
bool PasswordMatches(const PasswordRecord& record, const QString& password);
