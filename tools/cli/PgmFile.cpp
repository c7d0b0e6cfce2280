#include "PgmFile.h"

#include "image/GIA.h"

#include <fstream>

bool WritePgmFile(const std::string& path, std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << "P5\n" << width << ' ' << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    out.close();
    return static_cast<bool>(out);
}

bool WritePgmFile(const std::string& path, const CGIA& image)
{
    return WritePgmFile(path, image.GetWidth(), image.GetHeight(), image.Pixels());
}
