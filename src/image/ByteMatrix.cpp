#include "image/ByteMatrix.h"

#include <new>
#include <stdexcept>

CByteMatrix::CByteMatrix(const CByteMatrix& other) : m_block(other.m_block), m_rows(other.m_rows), m_rowLength(other.m_rowLength)
{
    m_rowStarts.resize(other.m_rowStarts.size());
    for (std::size_t r = 0; r < m_rowStarts.size(); ++r)
        m_rowStarts[r] = m_block.data() + r * static_cast<std::size_t>(m_rowLength);
}

CByteMatrix& CByteMatrix::operator=(const CByteMatrix& other)
{
    if (this != &other)
        *this = CByteMatrix(other);
    return *this;
}

bool CByteMatrix::Resize(std::int32_t rows, std::int32_t rowLength)
{
    if (rows == m_rows && rowLength == m_rowLength && !IsEmpty())
        return true;
    Clear();
    if (rows <= 0 || rowLength <= 0)
        return true;
    // Pixel offsets are 32-bit throughout the algorithm; a larger block is never obtained.
    if (static_cast<std::int64_t>(rows) * rowLength > kMaxBytes)
        return false;
    try {
        const auto total = static_cast<std::size_t>(rows) * static_cast<std::size_t>(rowLength);
        std::vector<std::uint8_t> block(total, 0);
        std::vector<std::uint8_t*> starts(static_cast<std::size_t>(rows));
        for (std::size_t r = 0; r < starts.size(); ++r)
            starts[r] = block.data() + r * static_cast<std::size_t>(rowLength);
        m_block = std::move(block);
        m_rowStarts = std::move(starts);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    m_rows = rows;
    m_rowLength = rowLength;
    return true;
}

void CByteMatrix::Clear()
{
    m_block = {};
    m_rowStarts = {};
    m_rows = 0;
    m_rowLength = 0;
}
