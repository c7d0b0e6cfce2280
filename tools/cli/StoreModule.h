#pragma once

// The commands that need Qt (settings, language file, database) live in a module of their own,
// loaded by lorvane-cli only when one of them runs: a run of `image` or `extract` then never
// loads Qt, whose loading alone costs several times the start of a plain program.
inline constexpr const char* kStoreModuleName = "liblorvane-cli-store.so";
inline constexpr const char* kStoreModuleEntry = "LorvaneCliStoreCommand";

// Runs the command args[0] with args[1..]; home is the --home option (empty when not given).
// Returns the exit code; 127 when the module has no such command.
using StoreCommandEntry = int (*)(const char* home, int argc, char** argv);
