#include "CliSession.h"

#include "app/ProgramFolder.h"

void LoadCliSettings(CliSession& session)
{
    SetProgramFolder(ResolveProgramFolder(QString::fromStdString(session.home)));
    LoadSettings(session.settings, SettingsHooks{});
}

CliSession& CurrentCliSession()
{
    static CliSession session;
    return session;
}
