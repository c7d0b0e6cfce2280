#pragma once

#include "app/AppSettings.h"

#include <string>

// What the commands share: the program folder (from --home, $LORVANE_HOME or the XDG default)
// and the settings read from it.
struct CliSession {
    std::string home; // the --home option as typed (bytes of the file-name encoding), empty when not given
    AppSettings settings;
    EngineSettings engine; // derived from `settings` by LoadCliSettings
};

// Resolves the program folder and loads its settings (defaults when the file is missing), and
// derives the engine settings from them. False, with a one-line message on stderr, when there is
// no program folder: a --home whose bytes are not a valid file name, or no home folder at all.
bool LoadCliSettings(CliSession& session);

CliSession& CurrentCliSession();
