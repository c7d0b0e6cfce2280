#include "image/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

std::size_t CMemoryByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> destination)
{
    if (offset >= m_bytes.size())
        return 0;
    const auto n = static_cast<std::size_t>(
        std::min<std::uint64_t>(destination.size(), m_bytes.size() - offset));
    std::memcpy(destination.data(), m_bytes.data() + offset, n);
    return n;
}

CFileByteSource::CFileByteSource(const std::string& path)
{
    m_file = std::fopen(path.c_str(), "rb");
    if (m_file == nullptr)
        return;
    struct stat info {};
    // Only regular files: a folder or a device opens but has no meaningful size.
    if (fstat(fileno(m_file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(m_file);
        m_file = nullptr;
        return;
    }
    m_size = static_cast<std::uint64_t>(info.st_size);
}

CFileByteSource::~CFileByteSource()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

std::size_t CFileByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> destination)
{
    if (m_file == nullptr || offset >= m_size || destination.empty())
        return 0;
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return 0;
    return std::fread(destination.data(), 1, destination.size(), m_file);
}
