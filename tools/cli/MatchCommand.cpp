#include "Arguments.h"
#include "CliSession.h"
#include "Commands.h"
#include "FeatureJson.h"
#include "SampleFiles.h"

#include "enroll/MergeSamples.h"
#include "extract/AlgorithmParams.h"
#include "extract/ExtractFeatures.h"
#include "image/GIA.h"
#include "match/FingerSample.h"
#include "match/MatchFeatures.h"
#include "match/Thresholds.h"

#include <array>
#include <cstdio>
#include <memory>

int RunMatchCommand(const CommandArgs& args)
{
    constexpr const char* kUsage = "usage: lorvane-cli match PROBE CANDIDATE [--rotation DEG] [--extended]\n";
    CArguments arguments({"--rotation"}, {"--extended"});
    CliSession& session = CurrentCliSession();
    if (!LoadCliSettings(session))
        return 2;
    int rotation = 0;
    if (!arguments.Parse(args) || arguments.Positional().size() != 2 ||
        !arguments.IntValue("--rotation", session.settings.allowedRotation, rotation)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    CFingerSample probe, candidate;
    if (!ExtractFileSample(arguments.Positional()[0], probe, session.engine) ||
        !ExtractFileSample(arguments.Positional()[1], candidate, session.engine))
        return 1;

    CreateProcessMatchContext();
    std::int32_t similarity;
    if (arguments.Has("--extended")) {
        auto request = std::make_unique<MatchRequest>();
        request->size = kExtendedRequestSize;
        request->probe = &probe.Minutiae();
        request->candidate = &candidate.Minutiae();
        request->rotation = rotation;
        request->threshold = session.engine.sample.matchingThreshold;
        request->mode = kPrepareProbe;
        similarity = MatchFeatures(*request, &probe.Singular(), &candidate.Singular(), session.engine.params);
        std::printf("similarity %d\nrotation %d\nshift %d %d\npairs %d\n", similarity, request->rotationFound,
                    request->shiftX, request->shiftY, request->pairCount);
    } else {
        similarity = probe.Match(candidate, rotation, session.engine);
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
    if (!LoadCliSettings(session))
        return 2;
    int threshold = 0;
    if (!arguments.Parse(args) || arguments.Positional().size() != 3 ||
        !arguments.IntValue("--threshold", session.engine.sample.enrollmentThreshold, threshold)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::array<CFingerSample, 3> samples;
    std::array<CGIA, 3> images;
    for (std::size_t k = 0; k < 3; ++k)
        if (!ExtractFileSample(arguments.Positional()[k], samples[k], session.engine, &images[k]))
            return 1;
    const std::array<const CFingerSample*, 3> extracted{&samples[0], &samples[1], &samples[2]};
    CFingerSample merged;
    const std::int32_t base = GeneralizeSamples(extracted, threshold, session.engine.params, merged);
    std::printf("%d\n", base);
    if (base >= 0 && arguments.Has("--json"))
        PrintFeatureJson(stdout, images[static_cast<std::size_t>(base)].GetWidth(),
                         images[static_cast<std::size_t>(base)].GetHeight(), true, merged.Minutiae(),
                         merged.Singular());
    return base >= 0 ? 0 : 1;
}
