#include "Arguments.h"
#include "CliSession.h"
#include "Commands.h"
#include "FeatureJson.h"

#include "extract/ExtractFeatures.h"
#include "image/GIA.h"
#include "match/FingerSample.h"
#include "match/GeneralizeTemplate.h"
#include "match/MatchFeatures.h"
#include "match/Thresholds.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {

// Loads an image file and extracts it as a sample from a file; prints the reason on failure.
bool ExtractFileSample(const std::string& file, CFingerSample& sample, CGIA* image = nullptr)
{
    CGIA loaded;
    CGIA& target = image != nullptr ? *image : loaded;
    if (!LoadImageOrExplain(file, target))
        return false;
    if (!sample.Extract(target, kSourceFile)) {
        std::fprintf(stderr, "%s: the ratios of the settings leave no image to extract from\n", file.c_str());
        return false;
    }
    return true;
}

} // namespace

int RunMatchCommand(const CommandArgs& args)
{
    constexpr const char* kUsage = "usage: lorvane-cli match PROBE CANDIDATE [--rotation DEG] [--extended]\n";
    CArguments arguments({"--rotation"}, {"--extended"});
    CliSession& session = CurrentCliSession();
    LoadCliSettings(session);
    int rotation = 0;
    if (!arguments.Parse(args) || arguments.Positional().size() != 2 ||
        !arguments.IntValue("--rotation", session.settings.allowedRotation, rotation)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    CFingerSample probe, candidate;
    if (!ExtractFileSample(arguments.Positional()[0], probe) || !ExtractFileSample(arguments.Positional()[1], candidate))
        return 1;

    CreateProcessMatchContext();
    std::int32_t similarity;
    if (arguments.Has("--extended")) {
        auto request = std::make_unique<MatchRequest>();
        request->size = kExtendedRequestSize;
        request->probe = &probe.Minutiae();
        request->candidate = &candidate.Minutiae();
        request->rotation = rotation;
        request->threshold = CurrentSampleSettings().matchingThreshold;
        request->mode = kPrepareProbe;
        similarity = MatchFeatures(*request, &probe.Singular(), &candidate.Singular());
        std::printf("similarity %d\nrotation %d\nshift %d %d\npairs %d\n", similarity, request->rotationFound,
                    request->shiftX, request->shiftY, request->pairCount);
    } else {
        similarity = probe.Match(candidate, rotation);
        std::printf("similarity %d\n", similarity);
    }
    FreeProcessMatchContext();
    return similarity < 0 ? 1 : 0;
}

int RunGeneralizeCommand(const CommandArgs& args)
{
    constexpr const char* kUsage = "usage: lorvane-cli generalize A B C [--threshold T] [--json]\n";
    CArguments arguments({"--threshold"}, {"--json"});
    CliSession& session = CurrentCliSession();
    LoadCliSettings(session);
    int threshold = 0;
    if (!arguments.Parse(args) || arguments.Positional().size() != 3 ||
        !arguments.IntValue("--threshold", CurrentSampleSettings().enrollmentThreshold, threshold)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::array<CFingerSample, 3> samples;
    std::array<CGIA, 3> images;
    for (std::size_t k = 0; k < 3; ++k)
        if (!ExtractFileSample(arguments.Positional()[k], samples[k], &images[k]))
            return 1;
    const std::array<const MinutiaSet*, 3> sets{&samples[0].Minutiae(), &samples[1].Minutiae(), &samples[2].Minutiae()};
    const std::array<const SingularSet*, 3> singular{&samples[0].Singular(), &samples[1].Singular(),
                                                     &samples[2].Singular()};
    auto minutiae = std::make_unique<MinutiaSet>();
    auto points = std::make_unique<SingularSet>();
    const std::int32_t base = GeneralizeTemplate(sets, singular, threshold, *minutiae, *points);
    std::printf("%d\n", base);
    if (base >= 0 && arguments.Has("--json"))
        PrintFeatureJson(stdout, images[static_cast<std::size_t>(base)].GetWidth(),
                         images[static_cast<std::size_t>(base)].GetHeight(), true, *minutiae, *points);
    return base >= 0 ? 0 : 1;
}
