#include "app/ProgramFolder.h"

#include "app/PasswordRecord.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

const QString kFolderName = QStringLiteral("lorvane");
constexpr mode_t kPrivateFolderMode = 0700;
// A small file is replaced within milliseconds; one an hour old belongs to no write in progress.
constexpr qint64 kStaleReplacementSeconds = 3600;
// The small files of the folder that are replaced through a temporary file beside them.
constexpr const char* kSmallFileNames[] = {"prp", "eva", "mva", "dtbl", "lala", "sst", "language.txt"};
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
    return !folder.isEmpty() && MakePrivateFolder(folder);
}

bool MakePrivateFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    if (mkdir(QFile::encodeName(clean).constData(), kPrivateFolderMode) != 0)
        return errno == EEXIST && QFileInfo(clean).isDir();
    // mkdir leaves out what the umask removes; an owner's own umask may not remove his rights.
    return chmod(QFile::encodeName(clean).constData(), kPrivateFolderMode) == 0;
}

QStringList WritableByOthers()
{
    QStringList open;
    for (const QString& path : {CurrentFolder(), ProgramFile(QString::fromLatin1(kPasswordRecordName))}) {
        struct stat info {};
        if (!path.isEmpty() && stat(QFile::encodeName(path).constData(), &info) == 0 &&
            (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            open.append(path);
    }
    return open;
}

void RemoveStaleReplacements()
{
    const QString& folder = CurrentFolder();
    if (folder.isEmpty())
        return;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleReplacementSeconds);
    const QDir dir(folder);
    for (const char* name : kSmallFileNames) {
        const QString pattern = QLatin1Char('.') + QString::fromLatin1(name) + QStringLiteral(".new-*");
        for (const QFileInfo& file : dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
            // Only plain files of this kind; a link is removed as itself, never followed.
            if (file.lastModified().toUTC() < before)
                QFile::remove(file.absoluteFilePath());
        }
    }
}
