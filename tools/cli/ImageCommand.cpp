#include "Arguments.h"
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
    CArguments arguments({"--pgm"}, {});
    if (!arguments.Parse(args) || arguments.Positional().size() != 1) {
        std::fprintf(stderr, "usage: lorvane-cli image FILE [--pgm OUT]\n");
        return 2;
    }
    const std::string& file = arguments.Positional()[0];
    CGIA image;
    if (!LoadImageOrExplain(file, image))
        return 1;
    const std::string pgm = arguments.Value("--pgm");
    if (!pgm.empty() && !WritePgmFile(pgm, image)) {
        std::fprintf(stderr, "%s: cannot write the gray map\n", pgm.c_str());
        return 1;
    }
    std::printf("%dx%d\n", image.GetWidth(), image.GetHeight());
    return 0;
}

bool LoadImageOrExplain(const std::string& file, CGIA& image)
{
    LoadImageFile(file, image);
    if (!image.IsEmpty())
        return true;
    std::fprintf(stderr, "%s: %s\n", file.c_str(), EmptyImageReason(file).c_str());
    return false;
}
