#include "install/SetupStarter.h"

#include "install/ShellResult.h"

#include <cerrno>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

ShellResult::PathState PathStateOf(const std::string& file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path(file);
    if (fs::exists(path, error))
        return ShellResult::PathState::FilePresent;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    return fs::is_directory(folder, error) ? ShellResult::PathState::FileMissing
                                           : ShellResult::PathState::FolderMissing;
}

// Nothing waits for a setup to finish, but an ended child that nobody waits for stays in the
// process table for as long as the launcher runs.
void ReapWhenEnded(pid_t child)
{
    try {
        std::thread([child] {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the setup still runs; its entry is cleared when the launcher ends.
    }
}

} // namespace

int StartSetup(const std::string& file, ShowMode /*mode: see ShowMode*/)
{
    // posix_spawn, not posix_spawnp: the path is never looked up on PATH.
    char* const arguments[] = {const_cast<char*>(file.c_str()), nullptr};
    pid_t child = 0;
    const int error = posix_spawn(&child, file.c_str(), nullptr, nullptr, arguments, environ);
    if (error != 0)
        return ShellResult::FromSystemError(error, PathStateOf(file));
    ReapWhenEnded(child);
    return ShellResult::kStarted;
}
