// Start-up of the desktop program, one process per run: from the start of `lorvane` until the
// main window shows the event viewer and the manager on a database of 100,000 persons, then
// the program ends (LORVANE_QUIT_AFTER_STARTUP=1). The 1000 ms splash is left out
// (LORVANE_NO_SPLASH=1) and measured on its own. Runs on the offscreen platform, so it needs no
// display. LORVANE_BENCH_DESKTOP names another lorvane to measure instead.
#include "app/ProgramFolder.h"
#include "db/Installation.h"
#include "db/FingerprintDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kPersons = 100000;

// The program folder with its database of kPersons persons, made once per benchmark process.
const QString& ProgramFolderWithPersons()
{
    static const auto folder = [] {
        auto dir = std::make_unique<QTemporaryDir>();
        const QString home = dir->filePath(QStringLiteral("home"));
        SetProgramFolder(home);
        if (!InstallProgramFolder())
            return std::pair{std::move(dir), QString()};
        CFingerprintDatabase database;
        database.MakeDefaultConnectionString();
        if (database.OpenDatabase(database.ConnectionString()) != kDatabaseOpen)
            return std::pair{std::move(dir), QString()};
        QSqlDatabase connection = database.Connection();
        connection.transaction();
        QSqlQuery insert(connection);
        insert.prepare(QStringLiteral("INSERT INTO Persons (NAME, SURNAME, PERDESC) VALUES (?, ?, ?)"));
        for (int i = 0; i < kPersons; ++i) {
            insert.addBindValue(QStringLiteral("Name%1").arg(i));
            insert.addBindValue(QStringLiteral("Surname%1").arg(i));
            insert.addBindValue(QStringLiteral("Person number %1").arg(i));
            insert.exec();
        }
        connection.commit();
        database.CloseDatabase();
        return std::pair{std::move(dir), home};
    }();
    return folder.second;
}

std::string Program()
{
    const char* other = std::getenv("LORVANE_BENCH_DESKTOP");
    return other != nullptr && *other != '\0' ? other : LORVANE_DESKTOP;
}

bool RunProgram(const std::string& home, bool splash)
{
    std::vector<std::string> args{Program(), "--home", home};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{"QT_QPA_PLATFORM=offscreen", "LORVANE_QUIT_AFTER_STARTUP=1"};
    if (!splash)
        variables.emplace_back("LORVANE_NO_SPLASH=1");
    std::vector<char*> env;
    for (std::string& variable : variables)
        env.push_back(variable.data());
    for (char** entry = environ; *entry != nullptr; ++entry)
        env.push_back(*entry);
    env.push_back(nullptr);
    // The window system's notices would mix with the benchmark's table.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0 || waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RunEach(benchmark::State& state, bool splash)
{
    const QString& home = ProgramFolderWithPersons();
    if (home.isEmpty()) {
        state.SkipWithError("cannot make the database");
        return;
    }
    for (auto _ : state)
        if (!RunProgram(home.toStdString(), splash)) {
            state.SkipWithError("lorvane failed");
            return;
        }
    state.SetLabel(std::to_string(kPersons) + " persons");
}

void BM_DesktopStartup(benchmark::State& state) { RunEach(state, false); }
void BM_DesktopStartupWithSplash(benchmark::State& state) { RunEach(state, true); }

} // namespace

BENCHMARK(BM_DesktopStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DesktopStartupWithSplash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
