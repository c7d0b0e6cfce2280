// lorvane-cli enroll: one image file gives the stored sample, three files of one finger the
// template merged from them.

#include "Arguments.h"
#include "Commands.h"
#include "DatabaseSession.h"
#include "SampleFiles.h"

#include "app/LangText.h"
#include "db/DatabaseSchema.h"
#include "match/FingerSample.h"
#include "match/Thresholds.h"

#include <array>
#include <cstdio>

namespace {

constexpr int kEvaluationFailedText = 5135;     // "Evaluation failed"
constexpr int kFingerprintNotAddedText = 5145; // "Failed to add person fingerprint."

// Whether the code has its row in HANDS or FINGERS.
bool IsCode(CFingerprintDatabase& database, bool hand, int code)
{
    bool found = false;
    const CodeSink sink = [&](std::int32_t row, const QString&) {
        found = found || row == code;
        return 0;
    };
    if (hand)
        database.EnumerateHands(sink);
    else
        database.EnumerateFingers(sink);
    return found;
}

} // namespace

int RunEnrollCommand(const CommandArgs& args)
{
    CArguments arguments({"--perid", "--hand", "--finger", "--desc"}, {});
    int perid = 0;
    int hand = 0;
    int finger = 0;
    if (!arguments.Parse(args) || !arguments.Has("--perid") || !arguments.IntValue("--perid", 0, perid) ||
        !arguments.IntValue("--hand", kUnknownHand, hand) || !arguments.IntValue("--finger", kUnknownFinger, finger) ||
        (arguments.Positional().size() != 1 && arguments.Positional().size() != 3)) {
        std::fputs("usage: lorvane-cli enroll --perid N [--hand H] [--finger F] [--desc TEXT] FILE [FILE FILE]\n",
                   stderr);
        return 2;
    }
    CCliDatabase cli;
    if (!cli.OpenForChanges())
        return 2;
    CFingerprintDatabase& database = cli.Database();
    PersonRecord person;
    if (!FindPerson(database, perid, person))
        return 2;
    if (!IsCode(database, true, hand))
        return Fail(QStringLiteral("there is no hand code %1").arg(hand));
    if (!IsCode(database, false, finger))
        return Fail(QStringLiteral("there is no finger code %1").arg(finger));

    CFingerSample sample;
    if (arguments.Positional().size() == 1) {
        if (!ExtractFileSample(arguments.Positional()[0], sample))
            return 2;
    } else {
        std::array<CFingerSample, 3> samples;
        for (std::size_t k = 0; k < samples.size(); ++k)
            if (!ExtractFileSample(arguments.Positional()[k], samples[k]))
                return 2;
        if (GeneralizeSamples(samples, CurrentSampleSettings().enrollmentThreshold, sample) < 0)
            return Fail(LangText(kEvaluationFailedText));
    }
    FingerprintRecord fingerprint;
    fingerprint.PERID = perid;
    fingerprint.HAND = hand;
    fingerprint.FINGER = finger;
    fingerprint.FPDESC = QString::fromLocal8Bit(arguments.Value("--desc").c_str());
    if (database.AddFingerprint(fingerprint, sample) < 0)
        return Fail(LangText(kFingerprintNotAddedText));
    std::printf("%d\n", fingerprint.FPID);
    return 0;
}
