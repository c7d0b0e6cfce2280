#include "app/ProgramFolder.h"

#include <QDir>

namespace {

const QString kFolderName = QStringLiteral("lorvane");

QString& CurrentFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString ResolveProgramFolder(const ProgramFolderSources& sources)
{
    if (!sources.homeOption.isEmpty())
        return QDir::cleanPath(sources.homeOption);
    if (!sources.lorvaneHome.isEmpty())
        return QDir::cleanPath(sources.lorvaneHome);
    if (!sources.xdgDataHome.isEmpty() && QDir::isAbsolutePath(sources.xdgDataHome))
        return QDir::cleanPath(sources.xdgDataHome + u'/' + kFolderName);
    return QDir::cleanPath(sources.home + QStringLiteral("/.local/share/") + kFolderName);
}

QString ResolveProgramFolder(const QString& homeOption)
{
    return ResolveProgramFolder({homeOption, qEnvironmentVariable("LORVANE_HOME"),
                                 qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath()});
}

void SetProgramFolder(const QString& folder) { CurrentFolder() = folder; }

QString ProgramFolder() { return CurrentFolder(); }

QString ProgramFile(const QString& name)
{
    const QString& folder = CurrentFolder();
    if (folder.isEmpty())
        return {};
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool EnsureProgramFolder()
{
    const QString& folder = CurrentFolder();
    return !folder.isEmpty() && QDir().mkpath(folder);
}
