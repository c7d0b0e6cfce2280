// What the matcher makes of real prints: impressions of one finger against the other fingers.
#include "MatchTestSets.h"

#include "match/MatchFeatures.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

struct ContextDeleter {
    void operator()(MatchContext* context) const { FreeMatchContext(context); }
};

// Takes its scores by value because it sorts them. At least one score is needed, since the
// positions are counted from size() - 1.
std::string Spread(std::vector<std::int32_t> scores)
{
    std::ranges::sort(scores);
    // Picks an existing score without interpolating: for 11 scores, 90% is position 9 of 0 to 10.
    const auto at = [&](double q) { return scores[static_cast<std::size_t>(q * static_cast<double>(scores.size() - 1))]; };
    return "n " + std::to_string(scores.size()) + ", min " + std::to_string(at(0)) + ", 10% " + std::to_string(at(0.1)) +
           ", median " + std::to_string(at(0.5)) + ", 90% " + std::to_string(at(0.9)) + ", 99% " + std::to_string(at(0.99)) +
           ", max " + std::to_string(at(1));
}

std::int32_t Median(std::vector<std::int32_t> scores)
{
    std::ranges::sort(scores);
    // For an even number of scores this is the upper of the two middle ones, position 2 of 4.
    return scores[scores.size() / 2];
}

TEST(MatchRealPrints, ImpressionsOfOneFingerScoreClearlyAboveOtherFingers)
{
    int sets = 0;
    for (const char* setName : {"fvc2002-db1b", "fvc2004-db2b"}) {
        const std::vector<RealPrint> prints = RealPrints(setName);
        if (prints.empty())
            continue;
        ++sets;
        const CMatchParamsScope params;
        const std::unique_ptr<MatchContext, ContextDeleter> context(CreateMatchContext());
        std::vector<std::int32_t> genuine, impostor;
        MinutiaSet candidate;
        for (const RealPrint& probe : prints) {
            // Reset for each probe: its first comparison prepares the probe in the shared context,
            // the remaining ones reuse it, which spares preparing it for each candidate.
            std::int32_t mode = kPrepareProbe;
            for (const RealPrint& other : prints) {
                if (&other == &probe)
                    continue;
                // Copied afresh each time, as the matcher moves the candidate and the stored print
                // is needed again.
                candidate = other.features.minutiae;
                MatchRequest request;
                request.probe = &probe.features.minutiae;
                request.candidate = &candidate;
                request.context = context.get();
                request.mode = mode;
                mode = kReuseProbe;
                const std::int32_t score = MatchFeatures(request, &probe.features.singular, &other.features.singular);
                // A negative value is a refusal, not a score, and would distort the statistics
                // below.
                ASSERT_GE(score, 0);
                (other.Finger() == probe.Finger() ? genuine : impostor).push_back(score);
            }
        }
        std::cout << setName << " same finger: " << Spread(genuine) << "\n"
                  << setName << " other fingers: " << Spread(impostor) << "\n";
        // The default threshold (60) lets no other finger through, and a typical impression of
        // the same finger scores above every other finger.
        EXPECT_LT(*std::ranges::max_element(impostor), 60) << setName;
        EXPECT_GT(Median(genuine), *std::ranges::max_element(impostor)) << setName;
    }
    // The test is skipped only when neither set is present; a single one is enough to run it.
    if (sets == 0)
        GTEST_SKIP() << "the shared image sets are absent";
}

} // namespace
