#pragma once

#include "image/ByteMatrix.h"
#include "image/ImageLimits.h"

#include <cstdint>
#include <string>

class CByteSource;
class CGIA;

// The picture of one image file while it is decoded: `width` x `height` pixels in storage
// whose rows are the width rounded up to a multiple of 4 (those extra bytes stay 0 and become
// extra columns of the loaded image). A failed read leaves it empty.
class CImageFile {
public:
    static std::int32_t PaddedWidth(std::int32_t width) { return (width + 3) / 4 * 4; }

    // Obtains zeroed storage for a picture; false for a non-positive or too large size.
    bool Allocate(std::int32_t width, std::int32_t height);
    void Clear();

    // Whether the stored picture of that size (the padded width) is within the image limits;
    // when it is not, the picture remembers that it was refused for its size.
    bool Admits(std::int64_t width, std::int64_t height);
    // A picture refused for its size stays so marked through Clear, for the caller's reason.
    bool TooLarge() const { return m_tooLarge; }

    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    bool IsEmpty() const { return m_storage.IsEmpty(); }
    CByteMatrix& Storage() { return m_storage; }
    const CByteMatrix& Storage() const { return m_storage; }

    // Hands the whole storage (padded width x height) to the image; empty when the read failed.
    void CopyTo(CGIA& image) const;

private:
    CByteMatrix m_storage;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    bool m_tooLarge = false;
};

enum class ImageFormat { Unknown, Dat, Bmp, Tif };

// The format named by the last three characters of the path, ignoring case (so ".tiff" and a
// name without extension are Unknown).
ImageFormat ImageFormatOfPath(const std::string& path);

// The outcome of loading an image file, for the caller's message.
enum class ImageLoad {
    Loaded,
    UnknownFormat,  // the name ends in none of .dat, .bmp, .tif
    NotFound,       // no such file
    NotRegularFile, // a folder, FIFO, device or socket
    NotReadable,    // there, but cannot be read (permission denied, an error of the system)
    BadContent,     // read, but not an image of its kind (damaged or unsupported)
    TooLarge,       // an image whose size is beyond the limits (ImageLimits.h)
};

// One line for the operator on why a load gave an empty image (empty for Loaded).
const char* ImageLoadReason(ImageLoad result);

// The three readers. Each fills `picture` and returns true, or leaves it empty and returns false.
bool ReadDatFile(CByteSource& source, CImageFile& picture);
bool ReadBmpFile(CByteSource& source, CImageFile& picture);
bool ReadTifFile(CByteSource& source, CImageFile& picture);

// Decodes bytes of the given format into the image; the image is empty when the read failed.
// The result is Loaded, BadContent or TooLarge.
ImageLoad LoadImageFrom(CByteSource& source, ImageFormat format, CGIA& image);

// Loads an image file chosen by its name; a failed load leaves `image` empty (width and height
// 0). No message is shown: callers tell failure by the empty image, and why by the result.
ImageLoad LoadImageFile(const std::string& path, CGIA& image);
