#include "app/ProgramFolder.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

const QString kFolderName = QStringLiteral("lorvane");
constexpr std::size_t kPasswdBufferSize = 16384;

// A folder named by the environment, through the file-name encoding.
QString EnvironmentPath(const char* name) { return QFile::decodeName(qgetenv(name)); }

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
    // Without a home folder there is no default: a folder under the root is nobody's.
    if (sources.home.isEmpty())
        return {};
    return QDir::cleanPath(sources.home + QStringLiteral("/.local/share/") + kFolderName);
}

QString HomeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QFile::decodeName(home);
    // Unset or empty (as under some service managers): the user database knows it.
    std::vector<char> buffer(kPasswdBufferSize);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};
    return QFile::decodeName(QByteArray(found->pw_dir));
}

QString ResolveProgramFolder(const QString& homeOption)
{
    return ResolveProgramFolder({homeOption, EnvironmentPath("LORVANE_HOME"), EnvironmentPath("XDG_DATA_HOME"),
                                 HomeFolder()});
}

std::optional<QString> DecodeFileName(const QByteArray& bytes)
{
    QString name = QFile::decodeName(bytes);
    if (QFile::encodeName(name) != bytes)
        return std::nullopt;
    return name;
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
