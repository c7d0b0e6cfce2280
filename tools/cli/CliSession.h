#pragma once

#include "app/AppSettings.h"

#include <string>

// What the commands share: the program folder (from --home, $LORVANE_HOME or the XDG default)
// and the settings read from it.
struct CliSession {
    std::string home; // the --home option, empty when not given
    AppSettings settings;
};

// Resolves the program folder and loads its settings (defaults when the file is missing), which
// also applies them to the algorithm.
void LoadCliSettings(CliSession& session);

CliSession& CurrentCliSession();
