#pragma once

#include <string>

// How a setup program is meant to appear. A Linux program opens its own windows and takes no
// window state from the one starting it, so both modes start it the same way: the launcher
// opens nothing for it (no terminal, no window of its own). The mode stays in the call so the
// intent of each start is visible and can be checked.
enum class ShowMode { Normal, Hidden };

// Starts `file` (a path relative to the current directory, or absolute) as a program with no
// arguments, in the current directory and environment, and does not wait for it. The child is
// reaped when it ends. Returns a ShellResult number.
int StartSetup(const std::string& file, ShowMode mode);
