// Pictures of the hand enrolment wizard for a person to look at: WizardShots FOLDER (run under a
// real display or offscreen). Each hand mode with the reader's picture, the simulated
// parallel-port scanner's live view, its settings open, and quality control's column.

#include "ViewFixture.h"
#include "app/HandPictures.h"
#include "app/LangText.h"
#include "app/ProgramFolder.h"
#include "capture/SimulatedScanner.h"
#include "enroll/HandEnrollDlg.h"
#include "enroll/HandEnrollResult.h"
#include "image/GIA.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>

#include <cstdio>

namespace {

CGIA Ridges()
{
    CGIA print;
    print.SetSize(360, 364);
    const auto rows = print.GetRows();
    for (int y = 0; y < 364; ++y)
        for (int x = 0; x < 360; ++x) {
            const int dx = x - 180, dy = y - 200;
            rows[std::size_t(y)][x] = std::uint8_t(((dx * dx + dy * dy * 2) / 90) % 2 == 0 ? 50 : 210);
        }
    return print;
}

void Wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void Save(QWidget& dialog, const QString& folder, const QString& name)
{
    dialog.show();
    Wait(300);
    dialog.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

struct Shot {
    const char* name;
    std::int32_t first, last;
    std::int32_t scanner;
    bool quality;
    bool settings;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: WizardShots FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    InitLangText(QString());
    const Shot shots[] = {
        {"left-reader", 1, 5, kScannerUareU, false, false},
        {"right-reader", 6, 10, kScannerUareU, false, false},
        {"both-reader-qc", 1, 10, kScannerUareU, true, false},
        {"left-compaq-live", 1, 5, kScannerCompaq, false, false},
        {"right-compaq-settings", 6, 10, kScannerCompaq, false, true},
        {"both-compaq-qc", 1, 10, kScannerCompaq, true, true},
    };
    for (const Shot& shot : shots) {
        CViewFixture fixture;
        SetProgramFolder(fixture.folder.path());
        InstallHandPictures();
        fixture.settings.scannerType = shot.scanner;
        fixture.settings.qualityControlEnrollment = shot.quality;
        fixture.settings.automaticFreezing = false;
        CaptureContext capture;
        HandEnrollOptions options;
        SimulationOptions simulation;
        simulation.fingerDelay = std::chrono::milliseconds(0);
        options.port = std::make_unique<CSimulatedPort>(Ridges(), simulation);
        options.capture = &capture;
        options.pause = std::chrono::milliseconds(0);
        HandEnrollResult result;
        CHandEnrollDlg dialog(fixture.app, shot.first, shot.last, result, std::move(options));
        const QString name = QString::fromLatin1(shot.name);
        Save(dialog, folder, name + QStringLiteral("-0-open"));
        if (shot.settings)
            dialog.findChild<QCheckBox*>(QStringLiteral("settingsCheck"))->click();
        if (shot.scanner == kScannerUareU) {
            fixture.services.capture.Deliver(Ridges());
        } else if (shot.quality) {
            dialog.ScanAction();
            Wait(600);
            dialog.ScanAction();
        }
        Save(dialog, folder, name + QStringLiteral("-1-picture"));
        if (dialog.findChild<QAbstractButton*>(QStringLiteral("nextButton"))->isEnabled())
            dialog.Next();
        else
            dialog.Skip();
        Save(dialog, folder, name + QStringLiteral("-2-next-finger"));
        dialog.hide();
        SetProgramFolder({});
    }
    return 0;
}
