// From a print placed on the USB reader to the identification dialog's result window: the
// project's reader library with libfprint's virtual reader, the program's capture target and
// the dialog with automatic identification, as the program runs them. The probe is an
// impression 8 (bench/Gallery.h), placed 20 times; each repetition is one placement, so the
// median is that of 20 delays. Galleries of 1 template (the probe's finger only) and of 10,000.
#include "Gallery.h"
#include "ProgramSettings.h"
#include "SharedPrints.h"
#include "VirtualReader.h"
#include "app/AppContext.h"
#include "app/LangText.h"
#include "shell/ProgramServices.h"
#include "capture/UareUReader.h"
#include "db/ConnectionString.h"
#include "db/DatabaseFile.h"
#include "db/FingerprintDatabase.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "search/IdentificationDlg.h"
#include "search/ResultDlg.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kOneTemplate = 1;
constexpr std::int64_t kGallery = 10000;
constexpr int kPlacements = 20;
constexpr int kResultWaitMs = 30000;
constexpr const char* kProbeFile = "101_8.tif";

// The moment a result window is shown; the window is then confirmed, as an operator would.
class CResultWatch final : public QObject {
public:
    std::optional<Clock::time_point> shown;
    bool found = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* window = qobject_cast<CResultDlg*>(watched)) {
                shown = Clock::now();
                found = window->Mode() == ResultMode::Success;
                QMetaObject::invokeMethod(window, &CResultDlg::Confirm, Qt::QueuedConnection);
            }
        return false;
    }
};

// The USB reader delivering into the program's capture target, once per process: libfprint's
// virtual reader listens on one socket for the whole run.
struct Station {
    Station()
    {
        socketPath = scratch.filePath(QStringLiteral("reader.sock"));
        qputenv("FP_VIRTUAL_IMAGE", socketPath.toLocal8Bit());
        started = reader.Start();
    }

    QTemporaryDir scratch;
    QString socketPath;
    CProgramServices services;
    CUareUReader reader{services.prompter, services.progress,
                        [this](const std::uint8_t* rows, std::int32_t width, std::int32_t height) {
                            services.capture.DeliverImage(rows, width, height);
                        },
                        QStringLiteral(LORVANE_READER)};
    bool started = false;
};

// A database holding the gallery and the application's share of a dialog.
struct GalleryRun {
    GalleryRun(std::int64_t size, CServices services)
        : app{database, settings, eventColumns, managerColumns, services, false, QString(), {}, {}, {}, {}, {}, {}}
    {
        const QString file = QDir(scratch.path()).filePath(QString::fromLatin1(kDatabaseFileName));
        QDir().mkpath(QFileInfo(file).path());
        PersonRecord person;
        person.NAME = QStringLiteral("Gallery");
        ready = CreateDatabaseFile(file) && database.OpenDatabase(SqliteConnectionString(file)) == kDatabaseOpen &&
                database.AddPerson(person) == 0 && FillGallery(database, person.PERID, size);
        settings.scannerType = kScannerUareU;
        settings.automaticIdentification = true;
    }

    QTemporaryDir scratch;
    CFingerprintDatabase database;
    bool ready = false;
    AppSettings settings;
    EventColumns eventColumns;
    ManagerColumns managerColumns;
    CAppContext app;
};

std::unique_ptr<Station> g_station;
std::map<std::int64_t, std::unique_ptr<GalleryRun>> g_galleries;

bool LoadProbe(CGIA& probe)
{
    for (const auto& file : SharedPrintFiles("fvc2002-db1b"))
        if (file.filename() == kProbeFile)
            return LoadImageFile(file.string(), probe) == ImageLoad::Loaded;
    return false;
}

void PlacedFingerToResult(benchmark::State& state)
{
    CGIA probe;
    if (!LoadProbe(probe)) {
        state.SkipWithError("fvc2002-db1b is absent");
        return;
    }
    if (!g_station)
        g_station = std::make_unique<Station>();
    auto& run = g_galleries[state.range(0)];
    if (!run)
        run = std::make_unique<GalleryRun>(state.range(0), g_station->services.Services());
    if (!g_station->started || !run->ready) {
        state.SkipWithError("no gallery, or the reader library does not start");
        return;
    }
    CIdentificationDlg dialog(run->app);
    dialog.show();
    CResultWatch watch;
    qApp->installEventFilter(&watch);
    for (auto _ : state) {
        watch.shown.reset();
        const Clock::time_point placed = Clock::now();
        if (!SendPrint(g_station->socketPath, probe)) {
            state.SkipWithError("the virtual reader does not listen");
            break;
        }
        const QDeadlineTimer deadline(kResultWaitMs);
        while (!watch.shown && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!watch.shown || !watch.found) {
            state.SkipWithError(watch.shown ? "the probe's finger was not found" : "no result window");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*watch.shown - placed).count());
        while (dialog.OpenResultWindow() != nullptr)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    qApp->removeEventFilter(&watch);
    state.SetLabel(ModesLabel());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As in the program: libfprint's GLib context belongs to the reader library's thread.
    qputenv("QT_NO_GLIB", "1");
    QApplication application(argc, argv);
    InitLangText(QString());
    ApplyProgramDefaults();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("PlacedFingerToResult", PlacedFingerToResult)
        ->Arg(kOneTemplate)
        ->Arg(kGallery)
        ->Iterations(1)
        ->Repetitions(kPlacements)
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The dialogs' databases and the reader go while the application object is still there.
    g_galleries.clear();
    g_station.reset();
    return 0;
}
