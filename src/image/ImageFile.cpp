#include "image/ImageFile.h"

#include "image/ByteSource.h"
#include "image/GIA.h"

#include <algorithm>
#include <cctype>
#include <cstring>

bool CImageFile::Allocate(std::int32_t width, std::int32_t height)
{
    Clear();
    if (width <= 0 || height <= 0 || !Admits(width, height))
        return false;
    const std::int32_t rowLength = PaddedWidth(width);
    if (!m_storage.Resize(height, rowLength) || m_storage.IsEmpty())
        return false;
    m_width = width;
    m_height = height;
    return true;
}

bool CImageFile::Admits(std::int64_t width, std::int64_t height)
{
    // Padded in 64 bits: a width near the 32-bit limit must not wrap into an admitted one.
    const std::int64_t rowLength = width > 0 ? (width + 3) / 4 * 4 : width;
    if (WithinImageLimits(rowLength, height))
        return true;
    if (width > 0 && height > 0)
        m_tooLarge = true;
    return false;
}

void CImageFile::Clear()
{
    m_storage.Clear();
    m_width = 0;
    m_height = 0;
}

void CImageFile::CopyTo(CGIA& image) const
{
    image.SetSize(m_storage.RowLength(), m_storage.RowCount());
    if (image.IsEmpty())
        return;
    std::ranges::copy(m_storage.Bytes(), image.Pixels().begin());
}

ImageFormat ImageFormatOfPath(const std::string& path)
{
    if (path.size() < 3)
        return ImageFormat::Unknown;
    std::string tail = path.substr(path.size() - 3);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == "dat")
        return ImageFormat::Dat;
    if (tail == "bmp")
        return ImageFormat::Bmp;
    if (tail == "tif")
        return ImageFormat::Tif;
    return ImageFormat::Unknown;
}

const char* ImageLoadReason(ImageLoad result)
{
    switch (result) {
    case ImageLoad::Loaded: return "";
    case ImageLoad::UnknownFormat: return "not a .dat, .bmp or .tif file name";
    case ImageLoad::NotFound: return "no such file";
    case ImageLoad::NotRegularFile: return "not a regular file";
    case ImageLoad::NotReadable: return "cannot be read (permission denied or read error)";
    case ImageLoad::BadContent: break;
    case ImageLoad::TooLarge: return "the image is too large (at most 16384 pixels a side and 64 megapixels)";
    }
    return "the file cannot be read as an image of its kind (damaged or unsupported)";
}

ImageLoad LoadImageFrom(CByteSource& source, ImageFormat format, CGIA& image)
{
    CImageFile picture;
    bool ok = false;
    switch (format) {
    case ImageFormat::Dat: ok = ReadDatFile(source, picture); break;
    case ImageFormat::Bmp: ok = ReadBmpFile(source, picture); break;
    case ImageFormat::Tif: ok = ReadTifFile(source, picture); break;
    case ImageFormat::Unknown: break;
    }
    if (!ok)
        picture.Clear();
    picture.CopyTo(image);
    if (!image.IsEmpty())
        return ImageLoad::Loaded;
    return picture.TooLarge() ? ImageLoad::TooLarge : ImageLoad::BadContent;
}

ImageLoad LoadImageFile(const std::string& path, CGIA& image)
{
    image.SetSize(0, 0);
    const ImageFormat format = ImageFormatOfPath(path);
    if (format == ImageFormat::Unknown)
        return ImageLoad::UnknownFormat;
    CFileByteSource file(path);
    switch (file.Opening()) {
    case FileOpening::Open: break;
    case FileOpening::NotFound: return ImageLoad::NotFound;
    case FileOpening::NotRegularFile: return ImageLoad::NotRegularFile;
    case FileOpening::NotReadable: return ImageLoad::NotReadable;
    }
    const ImageLoad result = LoadImageFrom(file, format, image);
    if (file.Opening() == FileOpening::NotReadable) {
        image.SetSize(0, 0);
        return ImageLoad::NotReadable;
    }
    return result;
}
