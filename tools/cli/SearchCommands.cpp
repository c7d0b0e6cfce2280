// lorvane-cli identify and verify: the searches of the desktop program on an image file, with
// their report and their event.

#include "Arguments.h"
#include "Commands.h"
#include "DatabaseSession.h"
#include "SampleFiles.h"
#include "TextOutput.h"

#include "app/LangText.h"
#include "db/IdentificationReport.h"
#include "match/FingerSample.h"
#include "match/Thresholds.h"

#include <cstdio>

namespace {

constexpr int kSearchFailedText = 5162;        // "Fingerprint search failed"
constexpr int kUnregisteredText = 5254;        // "Unregistered fingerprint."
constexpr int kDuplicatesText = 5127;          // "Duplicates are found"
constexpr int kEventNotAddedText = 5142;       // "Failed to add event"
constexpr int kNotSelectedText = 5166;         // "Fingerprints are not updated or not selected."
constexpr int kNoFingerprintsText = 5257;      // "Verification error or person have not fingerprints"

// Exit codes of the searches.
constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kError = 2;

int WriteEvent(CFingerprintDatabase& database, std::int32_t perid, std::int32_t similarity, std::int32_t fpid)
{
    // The search itself worked; only its log entry cannot be kept.
    if (database.IsReadOnly()) {
        Fail(QStringLiteral("the event is not logged: the database is read-only"));
        return 0;
    }
    if (database.AddEvent(EventRecord{perid, database.EventTime(), similarity, fpid}) < 0)
        return Fail(LangText(kEventNotAddedText), kError);
    return 0;
}

} // namespace

int RunIdentifyCommand(const CommandArgs& args)
{
    CArguments arguments({"--hand", "--finger"}, {"--full"});
    int hand = 0;
    int finger = 0;
    if (!arguments.Parse(args) || arguments.Positional().size() != 1 || !arguments.IntValue("--hand", 0, hand) ||
        !arguments.IntValue("--finger", 0, finger)) {
        std::fputs("usage: lorvane-cli identify FILE [--hand H] [--finger F] [--full]\n", stderr);
        return kError;
    }
    CCliDatabase cli;
    if (!cli.Open())
        return kError;
    CFingerprintDatabase& database = cli.Database();
    if (arguments.Has("--full")) {
        SearchSettings settings = database.CurrentSearchSettings();
        settings.fullSearch = true;
        database.SetSearchSettings(settings);
    }
    CFingerSample probe;
    if (!ExtractFileSample(arguments.Positional()[0], probe))
        return kError;

    MatchList list;
    if (database.Identify(probe, list, hand, finger) < 0)
        return Fail(LangText(kSearchFailedText), kError);
    if (list.count == 0) {
        PrintText(LangText(kUnregisteredText) + QLatin1Char('\n'));
        return kNotFound;
    }
    const MatchList shown = EscapedMatchList(list);
    PrintText(IdentificationReport(shown, CurrentSampleSettings().matchingThreshold));
    const auto best = static_cast<std::size_t>(list.best);
    if (WriteEvent(database, static_cast<std::int32_t>(list.PERID[best]), static_cast<std::int32_t>(list.similarity[best]),
                   static_cast<std::int32_t>(list.FPID[best])) != 0)
        return kError;
    PrintText(PersonFoundText(shown) + QLatin1Char('\n'));
    if (list.count > 1)
        PrintText(LangText(kDuplicatesText) + QLatin1Char('\n'));
    return kFound;
}

int RunVerifyCommand(const CommandArgs& args)
{
    CArguments arguments({"--perid", "--fpid"}, {});
    int perid = 0;
    int fpid = 0;
    if (!arguments.Parse(args) || arguments.Positional().size() != 1 || !arguments.Has("--perid") ||
        !arguments.IntValue("--perid", 0, perid) || !arguments.IntValue("--fpid", 0, fpid)) {
        std::fputs("usage: lorvane-cli verify --perid N [--fpid F] FILE\n", stderr);
        return kError;
    }
    // A verification is one-to-one: the person must be named.
    if (perid <= 0)
        return Fail(QStringLiteral("verify needs the PERID of a person (a number above 0)"), kError);
    CCliDatabase cli;
    if (!cli.Open())
        return kError;
    CFingerprintDatabase& database = cli.Database();
    CFingerSample probe;
    if (!ExtractFileSample(arguments.Positional()[0], probe))
        return kError;

    FingerprintRecord criteria;
    criteria.PERID = perid;
    criteria.FPID = fpid;
    MatchList list;
    if (database.Verify(probe, list, criteria) < 0)
        return Fail(LangText(arguments.Has("--fpid") ? kNotSelectedText : kNoFingerprintsText), kError);
    if (list.count == 0) {
        // A failed verification is logged with similarity 0 and the fingerprint asked for.
        std::puts("not verified");
        return WriteEvent(database, perid, 0, fpid) != 0 ? kError : kNotFound;
    }
    const auto best = static_cast<std::size_t>(list.best);
    std::printf("verified %u %u\n", list.FPID[best], list.similarity[best]);
    return WriteEvent(database, perid, static_cast<std::int32_t>(list.similarity[best]),
                      static_cast<std::int32_t>(list.FPID[best])) != 0
               ? kError
               : kFound;
}
