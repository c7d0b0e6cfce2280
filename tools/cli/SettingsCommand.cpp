#include "CliSession.h"
#include "Commands.h"

#include "app/ProgramFolder.h"
#include "extract/AlgorithmParams.h"

#include <QFile>

#include <cstdio>

int RunSettingsCommand(const CommandArgs& args)
{
    if (!args.empty()) {
        std::fputs("usage: lorvane-cli settings\n", stderr);
        return 2;
    }
    CliSession& session = CurrentCliSession();
    if (!LoadCliSettings(session))
        return 2;
    const AppSettings& s = session.settings;
    const AlgorithmParams& p = session.engine.params;
    std::printf("program folder: %s\n", QFile::encodeName(ProgramFolder()).constData());
    std::printf("allowed rotation: %d\n", s.allowedRotation);
    std::printf("line ratio: %g\ncompaq ratio: %g\nuareu ratio: %g\nfile ratio: %g\n", s.lineRatio, s.compaqRatio,
                s.uareuRatio, s.fileRatio);
    std::printf("matching slider: %d\nmatching false acceptance: %d\n", s.matchingSlider, s.matchingFalseAcceptance);
    std::printf("quality control slider: %d\nquality control false acceptance: %d\n", s.qualityControlSlider,
                s.qualityControlFalseAcceptance);
    std::printf("quality control enrollment: %d\nfull search: %d\nscanner type: %d\n", s.qualityControlEnrollment,
                s.fullSearch, s.scannerType);
    std::printf("extraction mode: %d\nmatcher mode: %d\n", p.extractionMode, p.matcherMode);
    std::printf("matching threshold: %d\nenrollment threshold: %d\n", s.matchingThreshold, s.enrollmentThreshold);
    return 0;
}
