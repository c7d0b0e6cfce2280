// lorvane-cli enroll: one image file gives the stored sample, three files of one finger the
// template merged from them.

#include "Arguments.h"
#include "Commands.h"
#include "DatabaseSession.h"
#include "SampleFiles.h"

#include "app/LangText.h"
#include "app/TextIds.h"
#include "enroll/Enrollment.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"

#include <array>
#include <cstdio>

namespace {

// The target's refusal as the command words it; 0 when there is none.
int RefuseTarget(EnrollResult result, const EnrollTarget& target)
{
    switch (result) {
    case EnrollResult::NoSuchPerson: return Fail(QStringLiteral("there is no person %1").arg(target.PERID));
    case EnrollResult::NoSuchHand: return Fail(QStringLiteral("there is no hand code %1").arg(target.HAND));
    case EnrollResult::NoSuchFinger: return Fail(QStringLiteral("there is no finger code %1").arg(target.FINGER));
    default: return 0;
    }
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
    const EnrollTarget target{perid, hand, finger, QString::fromLocal8Bit(arguments.Value("--desc").c_str())};
    // The target is refused before any image file is read.
    if (const int refused = RefuseTarget(CheckEnrollTarget(database, target), target); refused != 0)
        return refused;

    const std::size_t count = arguments.Positional().size();
    std::array<CFingerSample, 3> samples;
    std::array<const CFingerSample*, 3> extracted{};
    for (std::size_t k = 0; k < count; ++k) {
        if (!ExtractFileSample(arguments.Positional()[k], samples[k], cli.Session().engine))
            return 2;
        extracted[k] = &samples[k];
    }
    const EnrollOutcome outcome =
        EnrollFingerprint(database, target, std::span(extracted).first(count), cli.Session().engine);
    switch (outcome.result) {
    case EnrollResult::Enrolled: std::printf("%d\n", outcome.FPID); return 0;
    case EnrollResult::EvaluationFailed: return Fail(LangText(TextId::kEvaluationFailed));
    // A target that passed the check above and is refused now was changed meanwhile (its person
    // deleted while the images were read): the fingerprint was not added.
    default: return Fail(LangText(TextId::kFailedToAddPersonFingerprint));
    }
}
