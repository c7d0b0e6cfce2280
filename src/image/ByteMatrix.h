#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Pixel storage: one contiguous zero-filled block of rows x row length bytes and a table of
// row starts into it. Obtaining storage is all-or-nothing; a zero dimension means empty.
class CByteMatrix {
public:
    static constexpr std::int64_t kMaxBytes = 0x7FFFFFFF;

    CByteMatrix() = default;
    // A copy gets its own block and row starts into it; a move keeps the block, and with it
    // the starts.
    CByteMatrix(const CByteMatrix& other);
    CByteMatrix& operator=(const CByteMatrix& other);
    CByteMatrix(CByteMatrix&&) noexcept = default;
    CByteMatrix& operator=(CByteMatrix&&) noexcept = default;

    // Returns false (and leaves the matrix empty) when the storage cannot be obtained.
    // Asking for the size already held keeps the block and its bytes.
    bool Resize(std::int32_t rows, std::int32_t rowLength);
    void Clear();

    std::int32_t RowCount() const { return m_rows; }
    std::int32_t RowLength() const { return m_rowLength; }
    bool IsEmpty() const { return m_rows == 0; }

    std::span<std::uint8_t* const> Rows() const { return m_rowStarts; }
    std::span<std::uint8_t> Bytes() { return m_block; }
    std::span<const std::uint8_t> Bytes() const { return m_block; }

private:
    std::vector<std::uint8_t> m_block;
    std::vector<std::uint8_t*> m_rowStarts;
    std::int32_t m_rows = 0;
    std::int32_t m_rowLength = 0;
};
