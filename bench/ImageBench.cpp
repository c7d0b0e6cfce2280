// Image file loading: the real 500 dpi prints of the shared sets when present, else a
// synthetic .dat picture of the same size.
#include "SharedPrints.h"
#include "image/GIA.h"
#include "image/ImageFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::vector<std::string> RealPrints()
{
    std::vector<std::string> files;
    for (const auto& file : SharedPrintFiles("fvc2002-db1b"))
        files.push_back(file.string());
    return files;
}

std::string SyntheticDat()
{
    const std::string path = (std::filesystem::temp_directory_path() / "lorvane-bench-388x374.dat").string();
    std::ofstream out(path, std::ios::binary);
    const std::int32_t header[5] = {0, 0, 0, 374, 388};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    std::vector<char> pixels(388 * 374);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<char>((i * 37) % 251);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    return path;
}

void BM_LoadImageFile(benchmark::State& state)
{
    std::vector<std::string> files = RealPrints();
    if (files.empty())
        files.push_back(SyntheticDat());
    std::size_t next = 0;
    for (auto _ : state) {
        CGIA image;
        LoadImageFile(files[next++ % files.size()], image);
        benchmark::DoNotOptimize(image.Pixels().data());
    }
    state.SetLabel(files.size() > 1 ? "fvc2002-db1b tif" : "synthetic dat");
}
BENCHMARK(BM_LoadImageFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
