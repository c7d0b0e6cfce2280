#include "enroll/ServiceFunctions.h"

#include "app/AppContext.h"
#include "app/ChosenImage.h"
#include "app/FileChooser.h"
#include "app/ImageFileFilter.h"
#include "app/LangText.h"
#include "app/Prompter.h"
#include "app/TextIds.h"
#include "app/WorkProgress.h"
#include "db/FingerprintDatabase.h"
#include "enroll/DuplicatesDlg.h"
#include "enroll/QualityTexts.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"
#include "match/Thresholds.h"

#include <QFile>

bool CaptureScannerImage(QWidget* dialog, CAppContext& app, CGIA& image, bool enrollment)
{
    const CaptureDialogs& capture = app.captureDialogs;
    if (app.settings.scannerType == kScannerUareU)
        return capture.captureUareU(dialog, image);
    return capture.scanFingerprint(dialog, image, enrollment, false);
}

std::int32_t ScannerSourceKind(const AppSettings& settings)
{
    return settings.scannerType == kScannerUareU ? kSourceUareU : kSourceCompaq;
}

void ValidateQuality(QWidget* dialog, CAppContext& app, CFingerSample& target, ImageSource source)
{
    CGIA image;
    std::int32_t kind = kSourceFile;
    if (source == ImageSource::Scanner) {
        if (!CaptureScannerImage(dialog, app, image, false))
            return;
        kind = ScannerSourceKind(app.settings);
    } else {
        const QString path = app.services.files.ChooseOpenFile(
            dialog, LangText(TextId::kSelectFingerprintFileForQualityValidation), QString(), ImageFileFilter());
        if (path.isEmpty())
            return;
        // An unreadable file leaves the image empty: the sample is not valid and the quality bad.
        if (!LoadChosenImage(app.services.prompter, dialog, path, image))
            return;
    }
    std::int32_t similarity = 0;
    {
        const CWaitScope wait(app.services.progress);
        CFingerSample second;
        second.Extract(image, kind, app.engine);
        similarity = target.Match(second, app.engine.allowedRotation, app.engine);
    }
    app.services.prompter.ShowMessage(dialog, QString(), QualityMessage(similarity, app.engine.sample.enrollmentThreshold),
                                      IPrompter::Icon::Warning);
}

void VerifyDuplicates(QWidget* dialog, CAppContext& app, CFingerSample& target, std::int32_t excludedFpid)
{
    MatchList list;
    int result = 0;
    {
        const CWaitScope wait(app.services.progress);
        const CStatusScope status(app.services.progress);
        result = app.database.Identify(target, list, 0, 0, app.engine, excludedFpid);
    }
    if (result < 0) {
        app.services.prompter.ShowMessage(dialog, LangText(TextId::kError), LangText(TextId::kFingerprintSearchFailed),
                                          IPrompter::Icon::Error);
        return;
    }
    if (list.count == 0) {
        app.services.prompter.ShowMessage(dialog, QString(), LangText(TextId::kNoDuplicatesDetected));
        return;
    }
    CDuplicatesDlg duplicates(list, app.engine.sample.matchingThreshold, dialog);
    duplicates.exec();
}
