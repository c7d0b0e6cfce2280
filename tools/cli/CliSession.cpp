#include "CliSession.h"

#include "app/ProgramFolder.h"

#include <cstdio>

bool LoadCliSettings(CliSession& session)
{
    SetProgramFolder({});
    const std::optional<QString> home = DecodeFileName(QByteArray::fromStdString(session.home));
    if (!home) {
        std::fprintf(stderr, "lorvane-cli: --home %s: not a valid folder name in the system's file-name encoding\n",
                     session.home.c_str());
        return false;
    }
    const QString folder = ResolveProgramFolder(*home);
    if (folder.isEmpty()) {
        std::fputs("lorvane-cli: no program folder: HOME is not set and the user database names no home folder "
                   "(give --home DIR or LORVANE_HOME)\n",
                   stderr);
        return false;
    }
    SetProgramFolder(folder);
    LoadSettings(session.settings, SettingsHooks{});
    session.engine = EngineSettingsFrom(session.settings);
    return true;
}

CliSession& CurrentCliSession()
{
    static CliSession session;
    return session;
}
