// Feature extraction on real 500 dpi prints (fvc2002-db1b, 388 x 374) when the shared sets are
// present, else on a synthetic print of the same size, with the program's default settings
// (extraction mode 1). Reports time per image; the label names the set and the modes.
#include "ProgramSettings.h"
#include "SharedPrints.h"
#include "extract/ExtractFeatures.h"
#include "image/GIA.h"
#include "image/ImageFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

namespace {

std::vector<CGIA> LoadSet(const char* set)
{
    std::vector<CGIA> images;
    for (const auto& file : SharedPrintFiles(set)) {
        CGIA image;
        LoadImageFile(file.string(), image);
        if (!image.IsEmpty())
            images.push_back(std::move(image));
    }
    return images;
}

std::vector<CGIA> SyntheticPrint()
{
    CGIA image;
    image.SetSize(388, 374);
    for (int y = 0; y < 374; ++y)
        for (int x = 0; x < 388; ++x) {
            const double r = std::hypot(x - 194.0, (y - 187.0) * 1.3);
            image.GetRows()[y][x] = static_cast<std::uint8_t>(128 + 100 * std::cos(2 * std::numbers::pi * r / 9.0));
        }
    std::vector<CGIA> images;
    images.push_back(std::move(image));
    return images;
}

// reuse: one extractor for all images (its buffers are obtained once), as a caller that
// extracts many images does; otherwise the plain function, which obtains them per image.
void RunExtraction(benchmark::State& state, const char* set, bool reuse)
{
    ApplyProgramDefaults();
    std::vector<CGIA> images = LoadSet(set);
    const bool real = !images.empty();
    if (!real)
        images = SyntheticPrint();
    auto minutiae = std::make_unique<MinutiaSet>();
    auto singular = std::make_unique<SingularSet>();
    CGIA work;
    CFeatureExtractor extractor;
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        images[next++ % images.size()].CopyTo(&work); // extraction overwrites its input
        state.ResumeTiming();
        if (reuse)
            benchmark::DoNotOptimize(
                extractor.Extract(work.GetWidth(), work.GetHeight(), work.GetRows().data(), 100, *minutiae, *singular));
        else
            benchmark::DoNotOptimize(
                ExtractFeatures(work.GetWidth(), work.GetHeight(), work.GetRows().data(), 100, *minutiae, *singular));
    }
    state.SetLabel((real ? std::string(set) : "synthetic 388x374") + ", " + ModesLabel());
}

void BM_Extractor_Fvc2002Db1(benchmark::State& state) { RunExtraction(state, "fvc2002-db1b", true); }
void BM_Extractor_Fvc2004Db2(benchmark::State& state) { RunExtraction(state, "fvc2004-db2b", true); }
void BM_ExtractFeatures_Fvc2002Db1(benchmark::State& state) { RunExtraction(state, "fvc2002-db1b", false); }
BENCHMARK(BM_Extractor_Fvc2002Db1)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Extractor_Fvc2004Db2)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ExtractFeatures_Fvc2002Db1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
