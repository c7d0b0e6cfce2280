#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <string_view>

// The small files of the program folder are fixed records: a magic text without terminator,
// then values in a fixed order, little-endian, without padding. Reader and writer stop at the
// first failure and stay failed, so a record is read or written as a straight list of fields
// and checked once where the caller needs to know.

class CRecordReader {
public:
    explicit CRecordReader(const QString& path);

    bool IsOpen() const { return m_open; }
    bool Ok() const { return m_ok; }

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
    bool ReadExactly(char* data, qint64 size);

    QFile m_file;
    bool m_open = false;
    bool m_ok = false;
};

class CRecordWriter {
public:
    // Creates or truncates the file.
    explicit CRecordWriter(const QString& path);

    bool IsOpen() const { return m_open; }
    bool Ok() const { return m_ok; }

    void Magic(std::string_view magic);
    void Int32(std::int32_t value);
    void Float(float value);
    void Byte(std::uint8_t value);
    // Written as 0 or 1.
    void Flag32(bool value);
    void Flag8(bool value);

private:
    void WriteExactly(const char* data, qint64 size);

    QFile m_file;
    bool m_open = false;
    bool m_ok = false;
};
