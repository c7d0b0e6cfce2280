#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The database modification password, kept as a salted SHA-256 digest in the record "lala" of
// the program folder: one byte 48 (the length of what follows), 16 bytes of salt, then the
// digest of the salt followed by the password's bytes in the 8-bit code (UTF-8 on Linux).
inline constexpr const char* kPasswordRecordName = "lala";
inline constexpr int kMaxPasswordLength = 255; // characters

struct PasswordRecord {
    std::array<std::uint8_t, 16> salt{};
    std::array<std::uint8_t, 32> digest{};
};

// False when the record is missing or cannot be read in full: then no password is set.
bool ReadPasswordRecord(PasswordRecord& record);

enum class PasswordWrite {
    Written,
    NotCreated, // the file could not be created; the old record is untouched
    Failed,     // created (or truncated) but not written in full
};
// Draws a new salt and writes the record for the password, readable by its owner only.
PasswordWrite WritePasswordRecord(const QString& password);

// Whether the text is the password of the record.
bool PasswordMatches(const PasswordRecord& record, const QString& text);
