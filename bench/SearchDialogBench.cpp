// The identification dialog's search, from the Search button to the end of the search with its
// result window answered at once, against the database's own search on the same gallery (what
// the command line's identify runs after loading its image). Galleries of 10,000 templates, and
// of 100,000 with LORVANE_BENCH_LARGE=1, on SQLite (bench/Gallery.h).
//
// With LORVANE_BENCH_KEEP=DIR each gallery is written as the database of a program folder
// DIR/gallery-N and kept, so the command line can be timed on it:
//   lorvane-cli --home DIR/gallery-10000 identify ../shared/data/fvc2002-db1b/101_8.tif
#include "Gallery.h"
#include "ProgramSettings.h"
#include "app/AppContext.h"
#include "app/LangText.h"
#include "shell/ProgramServices.h"
#include "db/ConnectionString.h"
#include "db/DatabaseFile.h"
#include "db/FingerprintDatabase.h"
#include "search/IdentificationDlg.h"
#include "search/ResultDlg.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr const char* kLargeVariable = "LORVANE_BENCH_LARGE";
constexpr const char* kKeepVariable = "LORVANE_BENCH_KEEP";
constexpr std::int64_t kGallery = 10000;
constexpr std::int64_t kLargeGallery = 100000;

// A program folder whose database holds the gallery, and the application's share of a dialog.
struct GalleryRun {
    explicit GalleryRun(std::int64_t size)
    {
        const QString keep = qEnvironmentVariable(kKeepVariable);
        folder = keep.isEmpty() ? scratch.path() : QDir(keep).filePath(QStringLiteral("gallery-%1").arg(size));
        const QString file = QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));
        QDir().mkpath(QFileInfo(file).path());
        PersonRecord person;
        person.NAME = QStringLiteral("Gallery");
        std::fprintf(stderr, "writing the gallery of %lld templates in %s...\n", static_cast<long long>(size),
                     qPrintable(folder));
        ready = CreateDatabaseFile(file) && database.OpenDatabase(SqliteConnectionString(file)) == kDatabaseOpen &&
                database.AddPerson(person) == 0 && FillGallery(database, person.PERID, size);
        SearchSettings search;
        search.threads = 0;
        database.SetSearchSettings(search);
    }

    QTemporaryDir scratch;
    QString folder;
    CFingerprintDatabase database;
    bool ready = false;
    AppSettings settings;
    EventColumns eventColumns;
    ManagerColumns managerColumns;
    CProgramServices services;
    CAppContext app{database, settings, eventColumns, managerColumns, services.Services(), false, QString(),
                    {}, {}, {}, {}, {}, {}};
};

GalleryRun* Gallery(std::int64_t size)
{
    static std::map<std::int64_t, std::unique_ptr<GalleryRun>> runs;
    auto& run = runs[size];
    if (!run)
        run = std::make_unique<GalleryRun>(size);
    return run->ready ? run.get() : nullptr;
}

// Answers every result window as soon as it shows.
void AnswerResultWindows(QObject& owner)
{
    auto* timer = new QTimer(&owner);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* window = qobject_cast<CResultDlg*>(QApplication::activeModalWidget()))
            window->Confirm();
    });
    timer->start(1);
}

void IdentifyInDialog(benchmark::State& state)
{
    GalleryRun* run = Probe() ? Gallery(state.range(0)) : nullptr;
    if (run == nullptr) {
        state.SkipWithError("no gallery (fvc2002-db1b absent, or it cannot be written)");
        return;
    }
    run->app.search.LiveSample.CopyFrom(*Probe());
    CIdentificationDlg dialog(run->app);
    dialog.show();
    AnswerResultWindows(dialog);
    for (auto _ : state)
        dialog.Search();
    state.SetLabel(ModesLabel());
}

void IdentifyInDatabase(benchmark::State& state)
{
    GalleryRun* run = Probe() ? Gallery(state.range(0)) : nullptr;
    if (run == nullptr) {
        state.SkipWithError("no gallery (fvc2002-db1b absent, or it cannot be written)");
        return;
    }
    CFingerSample probe;
    probe.CopyFrom(*Probe());
    for (auto _ : state) {
        MatchList list;
        run->database.Identify(probe, list, 0, 0);
        benchmark::DoNotOptimize(list.count);
    }
    state.SetLabel(ModesLabel());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitLangText(QString());
    ApplyProgramDefaults();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const bool large = qEnvironmentVariable(kLargeVariable) == QStringLiteral("1");
    for (const auto& [name, function] : {std::pair{"IdentifyInDialog", &IdentifyInDialog},
                                         std::pair{"IdentifyInDatabase", &IdentifyInDatabase}}) {
        auto* bench = benchmark::RegisterBenchmark(name, function)->Arg(kGallery);
        if (large)
            bench->Arg(kLargeGallery);
        bench->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
