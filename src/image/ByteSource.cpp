/*
 * Serves byte ranges by offset from a buffer or from a regular file. The file constructor settles
 * the opening state and the size once; reads then start only below that size, and a failing read
 * turns the state to NotReadable. Each file read seeks first, so ranges may be asked for in any
 * order.
 */
#include "image/ByteSource.h"

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::size_t CMemoryByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> destination)
{
    // This test comes before the subtraction below, which would wrap for an offset past the end.
    // With 10 bytes, offset 8 and room for 4, 2 bytes are copied.
    if (offset >= m_bytes.size())
        return 0;
    const auto n = static_cast<std::size_t>(
        std::min<std::uint64_t>(destination.size(), m_bytes.size() - offset));
    std::memcpy(destination.data(), m_bytes.data() + offset, n);
    return n;
}

CFileByteSource::CFileByteSource(const std::string& path)
{
    // Without O_NONBLOCK, opening a FIFO waits for a writer for ever; the mode is checked
    // before a byte is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_opening = errno == ENOENT || errno == ENOTDIR ? FileOpening::NotFound : FileOpening::NotReadable;
        return;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        m_opening = FileOpening::NotReadable;
        close(fd);
        return;
    }
    // Only regular files: a folder or a device opens but has no meaningful size.
    if (!S_ISREG(info.st_mode)) {
        m_opening = FileOpening::NotRegularFile;
        close(fd);
        return;
    }
    // From here the stream owns the descriptor and fclose releases both; until then every failing
    // path closes fd itself.
    m_file = fdopen(fd, "rb");
    if (m_file == nullptr) {
        m_opening = FileOpening::NotReadable;
        close(fd);
        return;
    }
    m_opening = FileOpening::Open;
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
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        m_opening = FileOpening::NotReadable;
        return 0;
    }
    const std::size_t got = std::fread(destination.data(), 1, destination.size(), m_file);
    if (std::ferror(m_file) != 0) {
        m_opening = FileOpening::NotReadable;
        // The error flag is sticky: left set, it would make a later good read look failed.
        std::clearerr(m_file);
    }
    return got;
}
