#include "Commands.h"
#include "PgmFile.h"

#include "image/GIA.h"
#include "image/ImageFile.h"

#include <cstdio>
#include <filesystem>

namespace {

// Why a load gave an empty image, as far as the outside of the reader can tell.
std::string EmptyImageReason(const std::string& path)
{
    std::error_code error;
    if (ImageFormatOfPath(path) == ImageFormat::Unknown)
        return "not a .dat, .bmp or .tif file name";
    if (!std::filesystem::exists(path, error))
        return "no such file";
    if (!std::filesystem::is_regular_file(path, error))
        return "not a regular file";
    return "the file cannot be read as an image of its kind (damaged, unsupported or too large)";
}

} // namespace

int RunImageCommand(const CommandArgs& args)
{
    std::string file;
    std::string pgm;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--pgm" && i + 1 < args.size())
            pgm = args[++i];
        else if (file.empty() && !args[i].starts_with("--"))
            file = args[i];
        else {
            std::fprintf(stderr, "usage: lorvane-cli image FILE [--pgm OUT]\n");
            return 2;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: lorvane-cli image FILE [--pgm OUT]\n");
        return 2;
    }
    CGIA image;
    LoadImageFile(file, image);
    if (image.IsEmpty()) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), EmptyImageReason(file).c_str());
        return 1;
    }
    if (!pgm.empty() && !WritePgmFile(pgm, image)) {
        std::fprintf(stderr, "%s: cannot write the gray map\n", pgm.c_str());
        return 1;
    }
    std::printf("%dx%d\n", image.GetWidth(), image.GetHeight());
    return 0;
}
