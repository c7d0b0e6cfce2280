#include "PgmFile.h"

#include "image/GIA.h"

#include <fstream>

bool WritePgmFile(const std::string& path, const CGIA& image)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << "P5\n" << image.GetWidth() << ' ' << image.GetHeight() << "\n255\n";
    const auto pixels = image.Pixels();
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    out.close();
    return static_cast<bool>(out);
}
