// Whole runs of lorvane-cli, as batch users run it: one process per print. Reports the wall time
// of a run that does no work (--version), of `settings` (reads the program folder) and of
// `extract` on a real print (skipped without the shared sets), each in a fresh program folder.
#include "SharedPrints.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program with its output thrown away; false when it could not start or failed.
bool RunProgram(const std::vector<std::string>& args)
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
    return started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

void RunEach(benchmark::State& state, const std::vector<std::string>& args)
{
    for (auto _ : state)
        if (!RunProgram(args)) {
            state.SkipWithError("lorvane-cli failed");
            return;
        }
}

void BM_CliVersion(benchmark::State& state) { RunEach(state, {LORVANE_CLI, "--version"}); }

void BM_CliSettings(benchmark::State& state)
{
    const CProgramFolder home;
    RunEach(state, {LORVANE_CLI, "--home", home.Path(), "settings"});
}

void BM_CliExtract(benchmark::State& state)
{
    const auto prints = SharedPrintFiles("fvc2002-db1b");
    if (prints.empty()) {
        state.SkipWithError("no shared prints");
        return;
    }
    const CProgramFolder home;
    RunEach(state, {LORVANE_CLI, "--home", home.Path(), "extract", prints.front().string()});
}

} // namespace

BENCHMARK(BM_CliVersion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliSettings)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliExtract)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
