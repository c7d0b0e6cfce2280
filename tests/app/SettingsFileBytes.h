#pragma once

#include <QString>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline QString ToQString(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Builds the bytes of a settings file by hand, field by field, little-endian.
class CFileBytes {
public:
    CFileBytes& Text(std::string_view text)
    {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    CFileBytes& Int32(std::int32_t value)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            m_bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
        return *this;
    }
    CFileBytes& Float(float value) { return Int32(std::bit_cast<std::int32_t>(value)); }
    CFileBytes& Byte(std::uint8_t value)
    {
        m_bytes.push_back(value);
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};
