#include "Evaluation.h"

#include "extract/ExtractFeatures.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "match/FingerSample.h"
#include "match/MatchFeatures.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

bool ParseName(const std::filesystem::path& path, std::string& finger, std::int32_t& impression)
{
    const std::string stem = path.stem().string();
    const auto underscore = stem.rfind('_');
    if (underscore == std::string::npos || underscore == 0 || underscore + 1 == stem.size())
        return false;
    const char* first = stem.data() + underscore + 1;
    const char* last = stem.data() + stem.size();
    const auto [end, error] = std::from_chars(first, last, impression);
    finger = stem.substr(0, underscore);
    return error == std::errc() && end == last;
}

// Runs work() on `threads` threads, this one included, and waits for all of them.
template <typename Work> void RunOnThreads(std::int32_t threads, const Work& work)
{
    std::vector<std::thread> pool;
    for (std::int32_t t = 1; t < std::max(threads, 1); ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}

} // namespace

std::vector<EvaluationImage> FindEvaluationImages(const std::string& folder)
{
    std::vector<EvaluationImage> images;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        EvaluationImage image;
        if (entry.is_regular_file(error) && ParseName(entry.path(), image.finger, image.impression)) {
            image.path = entry.path().string();
            images.push_back(std::move(image));
        }
    }
    std::ranges::sort(images, [](const EvaluationImage& a, const EvaluationImage& b) {
        return a.finger != b.finger ? a.finger < b.finger : a.impression < b.impression;
    });
    return images;
}

void ExtractImages(std::vector<EvaluationImage>& images, const EngineSettings& engine, std::int32_t threads)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<std::size_t> next{0};
    RunOnThreads(threads, [&] {
        CFeatureExtractor extractor;
        CFingerSample sample;
        for (std::size_t k; (k = next++) < images.size();) {
            EvaluationImage& image = images[k];
            CGIA gray;
            LoadImageFile(image.path, gray);
            const auto start = Clock::now();
            const bool ok = sample.Extract(gray, kSourceFile, engine, nullptr, &extractor);
            image.extractionSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (!ok) {
                image.failure = gray.IsEmpty() ? "not a readable image" : "no working image";
                continue;
            }
            image.features = std::make_unique<FeatureSet>();
            image.features->minutiae = sample.Minutiae();
            image.features->singular = sample.Singular();
        }
    });
}

std::vector<EvaluationPair> EvaluationPairs(const std::vector<EvaluationImage>& images, bool allImpostors)
{
    std::vector<EvaluationPair> pairs;
    const auto n = static_cast<std::int32_t>(images.size());
    const auto first = [&](std::int32_t k) { return k == 0 || images[k - 1].finger != images[k].finger; };
    for (std::int32_t p = 0; p < n; ++p) {
        for (std::int32_t c = 0; c < n; ++c) {
            if (p == c)
                continue;
            const bool genuine = images[p].finger == images[c].finger;
            if (genuine || allImpostors || (first(p) && first(c)))
                pairs.push_back({p, c, genuine, 0});
        }
    }
    return pairs;
}

bool ScorePairs(const std::vector<EvaluationImage>& images, std::vector<EvaluationPair>& pairs,
                const EngineSettings& engine, std::int32_t threads)
{
    // Pairs are generated probe by probe; each run of one probe is a unit of work.
    std::vector<std::size_t> runs;
    for (std::size_t k = 0; k < pairs.size(); ++k)
        if (k == 0 || pairs[k].probe != pairs[k - 1].probe)
            runs.push_back(k);
    runs.push_back(pairs.size());

    std::atomic<std::size_t> nextRun{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        MatchContext* context = CreateMatchContext();
        if (context == nullptr) {
            failed = true;
            return;
        }
        auto candidate = std::make_unique<MinutiaSet>();
        for (std::size_t r; (r = nextRun++) + 1 < runs.size();) {
            std::int32_t mode = kPrepareProbe;
            for (std::size_t k = runs[r]; k < runs[r + 1]; ++k) {
                EvaluationPair& pair = pairs[k];
                const FeatureSet* probe = images[static_cast<std::size_t>(pair.probe)].features.get();
                const FeatureSet* other = images[static_cast<std::size_t>(pair.candidate)].features.get();
                if (probe == nullptr || other == nullptr) {
                    pair.score = -1;
                    continue;
                }
                CopyMinutiae(other->minutiae, *candidate);
                MatchRequest request;
                request.probe = &probe->minutiae;
                request.candidate = candidate.get();
                request.rotation = engine.allowedRotation;
                request.threshold = 0;
                request.mode = mode;
                request.context = context;
                pair.score = MatchFeatures(request, &probe->singular, &other->singular, engine.params);
                mode = kReuseProbe;
            }
        }
        FreeMatchContext(context);
    };
    RunOnThreads(threads, work);
    return !failed;
}
