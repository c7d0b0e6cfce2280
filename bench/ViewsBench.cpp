// The desktop program's lists over a database of 100,000 persons (SQLite, or PostgreSQL with
// LORVANE_BENCH_PG), each with one fingerprint: filling the person chooser, one keystroke of completion in its worst case (only
// the last person begins with the typed text, so the whole list is scanned), opening the
// persons grid until its first screen is drawn, moving that grid to its last row, and listing
// one person's fingerprints; and the database manager window as a whole: opening it, and moving
// to the next person (status bar and that person's fingerprints) near the start and at the end
// of the list. The same database holds 1,000,000 events (written in an order other than their
// dates), over which the event viewer's grid is opened, moved to a far row, and opened under a
// filter of one person and one month. The widgets run on the offscreen platform unless another
// is set.
#include "app/AppContext.h"
#include "app/LangText.h"
#include "shell/ProgramServices.h"
#include "app/PersonCombo.h"
#include "db/ConnectionString.h"
#include "db/DatabaseFile.h"
#include "db/EventFilter.h"
#include "db/EventRecords.h"
#include "db/FingerprintDatabase.h"
#include "views/DataGrid.h"
#include "views/FingerprintView.h"
#include "views/RecordSource.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

constexpr int kPersons = 100000;
constexpr int kEvents = 1000000;
// Events are a minute apart from this time on, written in a scattered order.
const QDateTime kFirstEvent(QDate(2020, 1, 1), QTime(0, 0));
constexpr int kEventScatter = 7919; // prime to kEvents: every minute once
// Far down the list, as an operator dragging the scroll bar near its end.
constexpr int kFarRow = 900000;
// Sorts after every "Surname<i>" and shares no first letter with them.
constexpr const char* kLastSurname = "Zyzzyva";
const QString kSelectPersons = QStringLiteral("select * from Persons order by PERID");
const QString kSelectPersonFingerprints = QStringLiteral("select * from Fingerprints where PERID = ? order by FPID");

struct Gallery {
    QTemporaryDir folder;
    CFingerprintDatabase database;
    bool ready = false;
};

bool Fill(CFingerprintDatabase& database)
{
    QSqlDatabase connection = database.Connection();
    if (!connection.transaction())
        return false;
    QSqlQuery person(connection);
    QSqlQuery print(connection);
    person.prepare(QStringLiteral("insert into Persons (PERID, NAME, SURNAME, PERDESC) values (?, ?, ?, ' ')"));
    print.prepare(QStringLiteral("insert into Fingerprints (PERID, FPDESC, HAND, FINGER) values (?, 'right thumb', 1, 1)"));
    for (int i = 1; i <= kPersons; ++i) {
        person.addBindValue(i);
        person.addBindValue(QStringLiteral("Name%1").arg(i));
        person.addBindValue(i == kPersons ? QString::fromLatin1(kLastSurname) : QStringLiteral("Surname%1").arg(i));
        print.addBindValue(i);
        if (!person.exec() || !print.exec()) {
            connection.rollback();
            return false;
        }
    }
    if (!connection.commit() || !connection.transaction())
        return false;
    QSqlQuery event(connection);
    event.prepare(QStringLiteral("insert into Events (PERID, \"DATE\", SIMILARITY, FPID) values (?, ?, ?, ?)"));
    const QString format = QString::fromLatin1(kEventDateFormat);
    for (int i = 0; i < kEvents; ++i) {
        const int minute = int((std::int64_t(i) * kEventScatter) % kEvents);
        const int owner = i % kPersons + 1; // each person's fingerprint has the person's number
        event.addBindValue(owner);
        event.addBindValue(kFirstEvent.addSecs(std::int64_t(minute) * 60).toString(format));
        event.addBindValue(i % 100);
        event.addBindValue(owner);
        if (!event.exec()) {
            connection.rollback();
            return false;
        }
    }
    return connection.commit();
}

// Made in main, after the application object and before the benchmarks, and gone before the
// application object is.
Gallery* g_gallery = nullptr;

Gallery& Persons()
{
    return *g_gallery;
}

// PostgreSQL: the same rows, written by the server itself.
bool FillOnServer(CFingerprintDatabase& database)
{
    QSqlQuery query(database.Connection());
    return query.exec(QStringLiteral("insert into Persons (PERID, NAME, SURNAME, PERDESC) select i, 'Name' || i, "
                                     "case when i = %1 then '%2' else 'Surname' || i end, ' ' "
                                     "from generate_series(1, %1) i")
                          .arg(kPersons)
                          .arg(QString::fromLatin1(kLastSurname))) &&
           query.exec(QStringLiteral("insert into Fingerprints (PERID, FPDESC, HAND, FINGER) "
                                     "select i, 'right thumb', 1, 1 from generate_series(1, %1) i")
                          .arg(kPersons)) &&
           query.exec(QStringLiteral("insert into Events (PERID, \"DATE\", SIMILARITY, FPID) select mod(i, %1) + 1, "
                                     "timestamp '%2' + mod(i::bigint * %3, %4) * interval '1 minute', mod(i, 100), "
                                     "mod(i, %1) + 1 from generate_series(0, %4 - 1) i")
                          .arg(kPersons)
                          .arg(kFirstEvent.toString(QString::fromLatin1(kEventDateFormat)))
                          .arg(kEventScatter)
                          .arg(kEvents));
}

// LORVANE_BENCH_PG names a PostgreSQL server (a connection string, as scripts/pg-test-server
// prints it); the gallery is then a fresh database on it, lorvane_bench_views.
QString ServerGallery(const QString& server)
{
    const auto p = ParseConnectionString(server);
    if (!p || p->engine != SqlEngine::Postgres)
        return QString();
    const QString name = QStringLiteral("lorvane_bench_views");
    bool made = false;
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        admin.setDatabaseName(p->database);
        admin.setHostName(p->host);
        admin.setPort(p->port);
        admin.setUserName(p->user);
        QSqlQuery query(admin);
        made = admin.open() && query.exec(QStringLiteral("drop database if exists %1 with (force)").arg(name)) &&
               query.exec(QStringLiteral("create database %1").arg(name));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    if (!made)
        return QString();
    QString text = QStringLiteral("Driver=QPSQL;Database=") + name;
    if (!p->host.isEmpty())
        text += QStringLiteral(";Host=") + p->host;
    if (p->port > 0)
        text += QStringLiteral(";Port=%1").arg(p->port);
    if (!p->user.isEmpty())
        text += QStringLiteral(";User=") + p->user;
    return text;
}

bool MakeGallery(Gallery& g)
{
    const QString server = qEnvironmentVariable("LORVANE_BENCH_PG");
    if (!server.isEmpty()) {
        const QString gallery = ServerGallery(server);
        return !gallery.isEmpty() && g.database.OpenDatabase(gallery) == kDatabaseOpen && FillOnServer(g.database);
    }
    const QString path = g.folder.filePath(QString::fromLatin1(kDatabaseFileName));
    return CreateDatabaseFile(path) && g.database.OpenDatabase(SqliteConnectionString(path)) == kDatabaseOpen &&
           Fill(g.database);
}

#define REQUIRE_GALLERY(state)                                    \
    if (!Persons().ready) {                                       \
        (state).SkipWithError("the gallery could not be written"); \
        return;                                                   \
    }

void FillPersonChooser(benchmark::State& state)
{
    REQUIRE_GALLERY(state);
    CPersonCombo combo;
    for (auto _ : state)
        benchmark::DoNotOptimize(combo.FillPersons(Persons().database));
    state.counters["persons"] = combo.count();
}
BENCHMARK(FillPersonChooser)->Unit(benchmark::kMillisecond);

void CompletionKeystroke(benchmark::State& state)
{
    REQUIRE_GALLERY(state);
    CPersonCombo combo;
    combo.FillPersons(Persons().database);
    combo.show();
    const QString typed = QString::fromLatin1(kLastSurname).left(3);
    for (auto _ : state) {
        state.PauseTiming();
        CPersonCombo::ResetSharedState();
        combo.setCurrentIndex(-1);
        combo.setEditText(typed.left(2));
        state.ResumeTiming();
        QTest::keyClick(combo.lineEdit(), typed.back().toLatin1());
    }
    if (combo.currentIndex() != kPersons - 1)
        state.SkipWithError("the keystroke did not complete to the last person");
}
BENCHMARK(CompletionKeystroke)->Unit(benchmark::kMicrosecond);

// A grid over `text` opened until its first screen is drawn, once per iteration.
void MeasureOpenGrid(benchmark::State& state, const QString& text, const QVariantList& values = {})
{
    REQUIRE_GALLERY(state);
    for (auto _ : state) {
        CRecordSource source;
        source.Open(Persons().database.Connection(), Persons().database.Engine(), text, values);
        CDataGrid grid;
        grid.resize(800, 600);
        grid.SetSource(&source);
        benchmark::DoNotOptimize(grid.grab());
        state.counters["rows read"] = source.rowCount();
    }
}

// A grid over `text`, freshly opened, moved to `row` (-1: the last row); only the move is timed.
void MeasureMoveGrid(benchmark::State& state, const QString& text, const QVariantList& values, int row)
{
    REQUIRE_GALLERY(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto source = std::make_unique<CRecordSource>();
        source->Open(Persons().database.Connection(), Persons().database.Engine(), text, values);
        auto grid = std::make_unique<CDataGrid>();
        grid->resize(800, 600);
        grid->SetSource(source.get());
        grid->grab();
        state.ResumeTiming();
        if (row < 0)
            grid->MoveToLastRow();
        else
            grid->SetCurrentRow(row);
        benchmark::DoNotOptimize(grid->grab());
        state.PauseTiming();
        state.counters["rows read"] = source->rowCount();
        grid.reset();
        source.reset();
        state.ResumeTiming();
    }
}

void OpenPersonsGrid(benchmark::State& state)
{
    MeasureOpenGrid(state, kSelectPersons);
}
BENCHMARK(OpenPersonsGrid)->Unit(benchmark::kMillisecond);

void ScrollPersonsGridToEnd(benchmark::State& state)
{
    MeasureMoveGrid(state, kSelectPersons, {}, -1);
}
BENCHMARK(ScrollPersonsGridToEnd)->Unit(benchmark::kMillisecond);

void OnePersonsFingerprints(benchmark::State& state)
{
    REQUIRE_GALLERY(state);
    CRecordSource source;
    source.Open(Persons().database.Connection(), Persons().database.Engine(), kSelectPersonFingerprints, {1});
    CDataGrid grid;
    grid.SetSource(&source);
    int perid = 0;
    for (auto _ : state) {
        perid = (perid + 7919) % kPersons + 1; // about the table, not one spot of it
        source.Reopen({perid});
        benchmark::DoNotOptimize(source.rowCount());
    }
    state.counters["rows"] = source.rowCount();
}
BENCHMARK(OnePersonsFingerprints)->Unit(benchmark::kMicrosecond);

// The application's share of a manager window, on the gallery.
struct ManagerRun {
    ManagerRun()
        : app{Persons().database, settings, eventColumns, managerColumns, services.Services(), true, QString(), {}, {}, {}, {}, {}, {}}
    {
    }
    AppSettings settings;
    EventColumns eventColumns;
    ManagerColumns managerColumns;
    CProgramServices services;
    CAppContext app;
};

void OpenManagerWindow(benchmark::State& state)
{
    REQUIRE_GALLERY(state);
    ManagerRun run;
    for (auto _ : state) {
        CFingerprintView view(run.app);
        view.resize(1000, 600);
        benchmark::DoNotOptimize(view.grab());
        state.counters["rows read"] = view.PersonsGrid().Source()->rowCount();
    }
}
BENCHMARK(OpenManagerWindow)->Unit(benchmark::kMillisecond);

// Arg 0: near the start of the list; 1: at its end, every row read.
void NextPersonInManager(benchmark::State& state)
{
    REQUIRE_GALLERY(state);
    ManagerRun run;
    CFingerprintView view(run.app);
    view.resize(1000, 600);
    view.grab();
    if (state.range(0) == 1)
        view.MovePerson(CFingerprintView::Move::Last);
    for (auto _ : state) {
        // Back and forth, so every step really changes the person.
        view.MovePerson(CFingerprintView::Move::Previous);
        view.MovePerson(CFingerprintView::Move::Next);
        benchmark::DoNotOptimize(view.FingerprintsGrid().Source()->rowCount());
    }
    state.counters["rows read"] = view.PersonsGrid().Source()->rowCount();
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(NextPersonInManager)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The event viewer's grid over every event, until its first screen is drawn.
void OpenEventViewer(benchmark::State& state)
{
    const EventQuery query = EventRowsQuery(EventFilter{});
    MeasureOpenGrid(state, query.text, query.values);
}
BENCHMARK(OpenEventViewer)->Unit(benchmark::kMillisecond);

void MoveEventViewerToFarRow(benchmark::State& state)
{
    const EventQuery query = EventRowsQuery(EventFilter{});
    MeasureMoveGrid(state, query.text, query.values, kFarRow);
}
BENCHMARK(MoveEventViewerToFarRow)->Unit(benchmark::kMillisecond);

// One person's events of one month: a few rows out of the million.
void OpenFilteredEventViewer(benchmark::State& state)
{
    EventFilter filter;
    filter.perid = 1;
    filter.from = QDate(2020, 3, 1);
    filter.to = QDate(2020, 3, 31);
    const EventQuery query = EventRowsQuery(filter);
    MeasureOpenGrid(state, query.text, query.values);
}
BENCHMARK(OpenFilteredEventViewer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitLangText(QString()); // the built-in texts; no language file is written
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Gallery gallery;
    gallery.ready = MakeGallery(gallery);
    g_gallery = &gallery;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
