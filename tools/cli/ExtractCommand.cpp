#include "Arguments.h"
#include "Commands.h"
#include "FeatureJson.h"
#include "PgmFile.h"

#include "extract/ExtractFeatures.h"
#include "extract/ExtractionTrace.h"
#include "image/GIA.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: lorvane-cli extract FILE [--scale PERCENT] [--json] [--binary OUT.pgm] [--trace DIR]\n";

// Writes every traced stage as DIR/<stage>.pgm. Orientation codes (0..119, 127 undefined) are
// doubled so that the field is visible as gray levels.
class CPgmTrace final : public IExtractionTrace {
public:
    explicit CPgmTrace(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    void Stage(std::string_view name, const Raster& raster) override
    {
        std::vector<std::uint8_t> pixels(raster.Bytes().begin(), raster.Bytes().end());
        if (name == "orientation")
            std::ranges::transform(pixels, pixels.begin(), [](std::uint8_t c) { return static_cast<std::uint8_t>(2 * c); });
        const auto path = m_folder / (std::string(name) + ".pgm");
        if (!WritePgmFile(path.string(), raster.Width(), raster.Height(), pixels))
            m_failed = true;
    }
    bool Failed() const { return m_failed; }

private:
    std::filesystem::path m_folder;
    bool m_failed = false;
};

void PrintSummary(std::int32_t width, std::int32_t height, bool good, const MinutiaSet& m, const SingularSet& s)
{
    int cores = 0;
    for (int i = 0; i < s.count; ++i)
        cores += s.type[i] > 0 ? 1 : 0;
    std::printf("working image %dx%d\nquality %s\nminutiae %d\ncores %d\ndeltas %d\nboundary density %d\ngrid size %d\n",
                width, height, good ? "good" : "poor", m.count, cores, s.count - cores, s.g, m.gridSize);
}

} // namespace

int RunExtractCommand(const CommandArgs& args)
{
    CArguments arguments({"--scale", "--binary", "--trace"}, {"--json"});
    int scale = 100;
    if (!arguments.Parse(args) || arguments.Positional().size() != 1 || !arguments.IntValue("--scale", 100, scale)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& file = arguments.Positional()[0];
    CGIA image;
    if (!LoadImageOrExplain(file, image))
        return 1;
    if (!HasWorkingImage(image.GetWidth(), image.GetHeight(), scale)) {
        const bool vanishes =
            WorkingSide(image.GetWidth(), scale) == 0 || WorkingSide(image.GetHeight(), scale) == 0;
        std::fprintf(stderr,
                     vanishes ? "%s: a scale of %d%% leaves no working image\n"
                              : "%s: a scale of %d%% gives a working image larger than 16384 pixels a side or 64 megapixels\n",
                     file.c_str(), scale);
        return 1;
    }
    const auto ws = static_cast<std::int32_t>(WorkingSide(image.GetWidth(), scale));
    const auto hs = static_cast<std::int32_t>(WorkingSide(image.GetHeight(), scale));

    std::unique_ptr<CPgmTrace> trace;
    if (arguments.Has("--trace")) {
        std::error_code error;
        std::filesystem::create_directories(arguments.Value("--trace"), error);
        trace = std::make_unique<CPgmTrace>(arguments.Value("--trace"));
    }
    auto minutiae = std::make_unique<MinutiaSet>();
    auto singular = std::make_unique<SingularSet>();
    ExtractionOptions options;
    options.trace = trace.get();
    const bool good = ExtractFeatures(image.GetWidth(), image.GetHeight(), image.GetRows().data(), scale, *minutiae,
                                      *singular, options);

    if (trace && trace->Failed()) {
        std::fprintf(stderr, "%s: cannot write the trace images\n", arguments.Value("--trace").c_str());
        return 1;
    }
    const std::string binary = arguments.Value("--binary");
    if (!binary.empty() && !WritePgmFile(binary, image)) {
        std::fprintf(stderr, "%s: cannot write the binary image\n", binary.c_str());
        return 1;
    }
    if (arguments.Has("--json"))
        PrintFeatureJson(stdout, ws, hs, good, *minutiae, *singular);
    else
        PrintSummary(ws, hs, good, *minutiae, *singular);
    return 0;
}
