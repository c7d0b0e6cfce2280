#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// Random-access bytes of an image file. Readers ask for byte ranges by offset, so a file is
// never held whole in memory and a fuzzer can feed a buffer instead of a file.
class CByteSource {
public:
    virtual ~CByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Copies up to destination.size() bytes from `offset`; returns how many were copied
    // (fewer at the end of the data, 0 beyond it).
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> destination) = 0;

    // True when exactly destination.size() bytes were read.
    bool ReadExact(std::uint64_t offset, std::span<std::uint8_t> destination)
    {
        return ReadAt(offset, destination) == destination.size();
    }
};

class CMemoryByteSource final : public CByteSource {
public:
    explicit CMemoryByteSource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t Size() const override { return m_bytes.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> destination) override;

private:
    std::span<const std::uint8_t> m_bytes;
};

// Why a file gives no bytes.
enum class FileOpening {
    Open,
    NotFound,       // no such file (or folder on its way)
    NotRegularFile, // a folder, FIFO, device or socket: never read, so that nothing blocks
    NotReadable,    // permission denied, or an error of the system while opening or reading
};

class CFileByteSource final : public CByteSource {
public:
    explicit CFileByteSource(const std::string& path);
    ~CFileByteSource() override;
    CFileByteSource(const CFileByteSource&) = delete;
    CFileByteSource& operator=(const CFileByteSource&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    // Open, or why not; NotReadable as well once a read has failed with an error of the
    // system (not merely at the end of the file).
    FileOpening Opening() const { return m_opening; }
    std::uint64_t Size() const override { return m_size; }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> destination) override;

private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
    FileOpening m_opening = FileOpening::NotFound;
};
