#include "Arguments.h"
#include "CliSession.h"
#include "Commands.h"
#include "ErrorRates.h"
#include "Evaluation.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

double Percent(double rate) { return 100.0 * rate; }

} // namespace

int RunEvalCommand(const CommandArgs& args)
{
    constexpr const char* kUsage = "usage: lorvane-cli eval DIR [--threads N] [--all-impostors] [--scores FILE]\n";
    CArguments arguments({"--threads", "--scores"}, {"--all-impostors"});
    int threads = 1;
    if (!arguments.Parse(args) || arguments.Positional().size() != 1 ||
        !arguments.IntValue("--threads", static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), threads) ||
        threads < 1) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    CliSession& session = CurrentCliSession();
    if (!LoadCliSettings(session))
        return 2;

    std::vector<EvaluationImage> images = FindEvaluationImages(arguments.Positional()[0]);
    if (images.empty()) {
        std::fprintf(stderr, "%s: no images named FINGER_IMPRESSION.ext\n", arguments.Positional()[0].c_str());
        return 1;
    }
    ExtractImages(images, session.engine, threads);
    double extractionSeconds = 0;
    for (const EvaluationImage& image : images) {
        extractionSeconds += image.extractionSeconds;
        if (image.failure != nullptr)
            std::fprintf(stderr, "%s: no features (%s)\n", image.path.c_str(), image.failure);
    }
    std::vector<EvaluationPair> pairs = EvaluationPairs(images, arguments.Has("--all-impostors"));
    const auto start = Clock::now();
    if (!ScorePairs(images, pairs, session.engine, threads)) {
        std::fputs("eval: no memory for the match contexts\n", stderr);
        return 1;
    }
    const double matchingSeconds = Seconds(start);

    std::vector<std::int32_t> genuine, impostor;
    for (const EvaluationPair& pair : pairs)
        (pair.genuine ? genuine : impostor).push_back(pair.score);
    const ErrorRates rates = ComputeErrorRates(genuine, impostor);
    std::printf("genuine: %zu\nimpostor: %zu\n", genuine.size(), impostor.size());
    std::printf("eer: %.2f\nfmr100: %.2f\nfmr1000: %.2f\nzerofmr: %.2f\n", Percent(rates.eer), Percent(rates.fmr100),
                Percent(rates.fmr1000), Percent(rates.zeroFmr));
    const std::int32_t threshold = session.settings.matchingThreshold;
    const ErrorRatesAt atThreshold = ComputeErrorRatesAt(genuine, impostor, threshold);
    std::printf("threshold: %d\nfmr_at_threshold: %.2f\nfnmr_at_threshold: %.2f\n", threshold,
                Percent(atThreshold.fmr), Percent(atThreshold.fnmr));
    std::printf("ms_per_extraction: %.1f\n", 1000.0 * extractionSeconds / static_cast<double>(images.size()));
    std::printf("comparisons_per_second: %.0f\n",
                matchingSeconds > 0 ? static_cast<double>(pairs.size()) / matchingSeconds : 0.0);

    if (arguments.Has("--scores")) {
        std::ofstream out(arguments.Value("--scores"));
        for (const EvaluationPair& pair : pairs)
            out << images[static_cast<std::size_t>(pair.probe)].path << ' '
                << images[static_cast<std::size_t>(pair.candidate)].path << ' ' << pair.score << ' '
                << (pair.genuine ? "genuine" : "impostor") << '\n';
        if (!out) {
            std::fprintf(stderr, "%s: cannot write the scores\n", arguments.Value("--scores").c_str());
            return 1;
        }
    }
    return 0;
}
