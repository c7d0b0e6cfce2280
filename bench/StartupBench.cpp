// Whole runs of lorvane-cli, as batch users run it: one process per print. Reports the wall time
// of a run that does no work (--version), of `image` and `extract` on a real print (skipped
// without the shared sets) and of `settings` (reads the program folder), in a fresh program
// folder. LORVANE_BENCH_CLI names another lorvane-cli to measure instead.
#include "SharedPrints.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program with its output thrown away and adds the processor time it used (user and
// system, in ms) to cpuMs; false when it could not start or failed.
bool RunProgram(const std::vector<std::string>& args, double& cpuMs)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (started != 0 || wait4(pid, &status, 0, &usage) != pid)
        return false;
    cpuMs += 1e3 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             1e-3 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class CProgramFolder {
public:
    CProgramFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~CProgramFolder()
    {
        std::error_code error;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, error);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Wall time per run, and the program's own processor time per run as the counter cpu_ms, which
// a busy machine disturbs far less.
void RunEach(benchmark::State& state, const std::vector<std::string>& args)
{
    double cpuMs = 0;
    for (auto _ : state)
        if (!RunProgram(args, cpuMs)) {
            state.SkipWithError("lorvane-cli failed");
            return;
        }
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs / static_cast<double>(state.iterations()));
}

// The program built beside the benchmark, or LORVANE_BENCH_CLI (another build, to compare).
std::string Cli()
{
    const char* other = std::getenv("LORVANE_BENCH_CLI");
    return other != nullptr && *other != '\0' ? other : LORVANE_CLI;
}

const std::vector<std::filesystem::path>& Prints()
{
    static const auto prints = SharedPrintFiles("fvc2002-db1b");
    return prints;
}

void BM_CliVersion(benchmark::State& state) { RunEach(state, {Cli(), "--version"}); }

void BM_CliImage(benchmark::State& state)
{
    if (Prints().empty()) {
        state.SkipWithError("no shared prints");
        return;
    }
    RunEach(state, {Cli(), "image", Prints().front().string()});
}

void BM_CliSettings(benchmark::State& state)
{
    const CProgramFolder home;
    RunEach(state, {Cli(), "--home", home.Path(), "settings"});
}

void BM_CliExtract(benchmark::State& state)
{
    if (Prints().empty()) {
        state.SkipWithError("no shared prints");
        return;
    }
    const CProgramFolder home;
    RunEach(state, {Cli(), "--home", home.Path(), "extract", Prints().front().string()});
}

} // namespace

BENCHMARK(BM_CliVersion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliSettings)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliExtract)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
