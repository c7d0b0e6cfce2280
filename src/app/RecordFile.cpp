#include "app/RecordFile.h"

#include <QtEndian>

#include <bit>
#include <cstring>

CRecordReader::CRecordReader(const QString& path)
{
    SmallFileContent content = ReadSmallFile(path);
    m_state = content.state;
    m_problem = std::move(content.problem);
    m_bytes = std::move(content.bytes);
    m_ok = m_state == SmallFileState::Read;
}

CRecordReader::CRecordReader(QByteArray bytes)
    : m_bytes(std::move(bytes)), m_state(SmallFileState::Read), m_ok(true)
{
}

bool CRecordReader::ReadExactly(char* data, qsizetype size)
{
    if (m_ok && m_bytes.size() - m_position < size)
        m_ok = false;
    if (m_ok) {
        std::memcpy(data, m_bytes.constData() + m_position, static_cast<std::size_t>(size));
        m_position += size;
    }
    return m_ok;
}

void CRecordReader::Magic(std::string_view magic)
{
    QByteArray bytes(static_cast<qsizetype>(magic.size()), '\0');
    if (ReadExactly(bytes.data(), bytes.size()) && std::string_view(bytes.constData(), magic.size()) != magic)
        m_ok = false;
}

void CRecordReader::Int32(std::int32_t& value)
{
    uchar bytes[4];
    if (ReadExactly(reinterpret_cast<char*>(bytes), sizeof bytes))
        value = qFromLittleEndian<std::int32_t>(bytes);
}

void CRecordReader::Float(float& value)
{
    uchar bytes[4];
    if (ReadExactly(reinterpret_cast<char*>(bytes), sizeof bytes))
        value = std::bit_cast<float>(qFromLittleEndian<std::uint32_t>(bytes));
}

void CRecordReader::Byte(std::uint8_t& value)
{
    char byte = 0;
    if (ReadExactly(&byte, 1))
        value = static_cast<std::uint8_t>(byte);
}

void CRecordReader::Flag32(bool& value)
{
    std::int32_t stored = 0;
    Int32(stored);
    if (m_ok)
        value = stored != 0;
}

void CRecordReader::Flag8(bool& value)
{
    std::uint8_t stored = 0;
    Byte(stored);
    if (m_ok)
        value = stored != 0;
}

// Each field goes straight to the new file, so that a write that cannot be done fails at that
// field and not later at the commit.
CRecordWriter::CRecordWriter(const QString& path, SmallFileAccess access) : m_file(path, access)
{
    m_ok = m_file.IsOpen();
}

void CRecordWriter::WriteExactly(const char* data, qint64 size)
{
    if (m_ok && !m_file.Write(data, size))
        m_ok = false;
}

SmallFileWrite CRecordWriter::Commit() { return m_file.Commit(); }

void CRecordWriter::Magic(std::string_view magic)
{
    WriteExactly(magic.data(), static_cast<qint64>(magic.size()));
}

void CRecordWriter::Int32(std::int32_t value)
{
    uchar bytes[4];
    qToLittleEndian(value, bytes);
    WriteExactly(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void CRecordWriter::Float(float value)
{
    uchar bytes[4];
    qToLittleEndian(std::bit_cast<std::uint32_t>(value), bytes);
    WriteExactly(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void CRecordWriter::Byte(std::uint8_t value)
{
    const char byte = static_cast<char>(value);
    WriteExactly(&byte, 1);
}

void CRecordWriter::Flag32(bool value) { Int32(value ? 1 : 0); }

void CRecordWriter::Flag8(bool value) { Byte(value ? 1 : 0); }
