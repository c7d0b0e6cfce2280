#pragma once

#include "app/SmallFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>

// The small files of the program folder are fixed records: a magic text without terminator,
// then values in a fixed order, little-endian, without padding. Reader and writer stop at the
// first failure and stay failed, so a record is read or written as a straight list of fields
// and checked once where the caller needs to know. A record is read whole before its fields
// and replaced whole after them (see SmallFile.h).

class CRecordReader {
public:
    explicit CRecordReader(const QString& path);
    // The fields of bytes already read.
    explicit CRecordReader(QByteArray bytes);

    // Whether the file was there and read in full.
    bool IsOpen() const { return m_state == SmallFileState::Read; }
    SmallFileState State() const { return m_state; }
    // Why an unusable file could not be read.
    const QString& Problem() const { return m_problem; }
    bool Ok() const { return m_ok; }
    // Whether every byte has been taken by a field.
    bool AtEnd() const { return m_position == m_bytes.size(); }

    // Fails unless the next bytes are exactly the magic text (case included).
    void Magic(std::string_view magic);
    void Int32(std::int32_t& value);
    void Float(float& value);
    void Byte(std::uint8_t& value);
    // A 32-bit value; any nonzero value is true.
    void Flag32(bool& value);
    // A one-byte value; any nonzero value is true.
    void Flag8(bool& value);

private:
    bool ReadExactly(char* data, qsizetype size);

    QByteArray m_bytes;
    qsizetype m_position = 0;
    SmallFileState m_state = SmallFileState::Missing;
    QString m_problem;
    bool m_ok = false;
};

class CRecordWriter {
public:
    // Makes the new file beside the old one; the old one stays until Commit.
    explicit CRecordWriter(const QString& path, SmallFileAccess access = SmallFileAccess::Shared);

    // Whether the new file could be made.
    bool IsOpen() const { return m_file.IsOpen(); }
    // Whether every field so far was written.
    bool Ok() const { return m_ok; }
    // Puts the record in place of the old file: Written only when every field was written
    // and the file flushed and renamed; otherwise the old file is as it was.
    SmallFileWrite Commit();
    const QString& Problem() const { return m_file.Problem(); }

    void Magic(std::string_view magic);
    void Int32(std::int32_t value);
    void Float(float value);
    void Byte(std::uint8_t value);
    // Written as 0 or 1.
    void Flag32(bool value);
    void Flag8(bool value);

private:
    void WriteExactly(const char* data, qint64 size);

    CSmallFileReplacement m_file;
    bool m_ok = false;
};
