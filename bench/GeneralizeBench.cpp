// Generalization of three impressions of one finger (fvc2002-db1b, impressions 1, 2 and 3 of
// every finger) with the enrollment settings: extraction mode 1, matcher mode 3, threshold 60.
// Reports time per triple; the label tells how many triples were accepted.
#include "ProgramSettings.h"
#include "SharedPrints.h"
#include "extract/AlgorithmParams.h"
#include "extract/ExtractFeatures.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "match/GeneralizeTemplate.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kThreshold = 60;

struct Triple {
    std::array<FeatureSet, 3> features;
    std::array<const MinutiaSet*, 3> sets{};
    std::array<const SingularSet*, 3> singular{};
};

// Finger name -> the features of its impressions 1, 2 and 3; fingers missing one are left out.
std::vector<std::unique_ptr<Triple>> LoadTriples(const char* set)
{
    std::map<std::string, std::unique_ptr<Triple>> byFinger;
    std::map<std::string, int> found;
    for (const auto& file : SharedPrintFiles(set)) {
        const std::string stem = file.stem().string();
        const auto underscore = stem.find('_');
        if (underscore == std::string::npos)
            continue;
        const std::string finger = stem.substr(0, underscore);
        const std::string impression = stem.substr(underscore + 1);
        if (impression != "1" && impression != "2" && impression != "3")
            continue;
        CGIA image;
        LoadImageFile(file.string(), image);
        if (image.IsEmpty())
            continue;
        auto& triple = byFinger[finger];
        if (!triple)
            triple = std::make_unique<Triple>();
        FeatureSet& features = triple->features[static_cast<std::size_t>(std::stoi(impression) - 1)];
        ExtractFeatures(image.GetWidth(), image.GetHeight(), image.GetRows().data(), 100, features.minutiae,
                        features.singular);
        ++found[finger];
    }
    std::vector<std::unique_ptr<Triple>> triples;
    for (auto& [finger, triple] : byFinger) {
        if (found[finger] != 3)
            continue;
        for (std::size_t s = 0; s < 3; ++s) {
            triple->sets[s] = &triple->features[s].minutiae;
            triple->singular[s] = &triple->features[s].singular;
        }
        triples.push_back(std::move(triple));
    }
    return triples;
}

void BM_GeneralizeTemplate_Fvc2002Db1(benchmark::State& state)
{
    ApplyProgramDefaults();
    const std::vector<std::unique_ptr<Triple>> triples = LoadTriples("fvc2002-db1b");
    if (triples.empty()) {
        state.SkipWithError("fvc2002-db1b is not present");
        return;
    }
    auto out = std::make_unique<MinutiaSet>();
    SingularSet outSingular;
    std::size_t accepted = 0;
    for (const auto& triple : triples)
        accepted += GeneralizeTemplate(triple->sets, triple->singular, kThreshold, *out, outSingular) >= 0 ? 1 : 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const Triple& triple = *triples[next++ % triples.size()];
        benchmark::DoNotOptimize(GeneralizeTemplate(triple.sets, triple.singular, kThreshold, *out, outSingular));
    }
    state.SetLabel(std::to_string(accepted) + " of " + std::to_string(triples.size()) +
                   " triples accepted, " + ModesLabel());
}
BENCHMARK(BM_GeneralizeTemplate_Fvc2002Db1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
