#include "app/SmallFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new file is for the user only, whatever the umask; one replaced keeps the mode it had, so
// that a file shared on purpose stays shared.
constexpr mode_t kSharedMode = 0600;
constexpr mode_t kOwnerOnlyMode = 0600;
constexpr int kTemporaryNameAttempts = 16;

QString ErrorText(int error) { return qt_error_string(error); }

// The folder part of an encoded path, with its slash ("" for a bare name).
QByteArray FolderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray() : path.first(slash + 1);
}

QByteArray NameOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.sliced(slash + 1);
}

// What is at the name now (a link is not looked through); false when it is something a small
// file must not replace: a folder, FIFO, device or socket stays what it is.
bool MayReplace(const QByteArray& path, struct stat& old)
{
    if (lstat(path.constData(), &old) != 0) {
        old = {};
        return true;
    }
    return S_ISREG(old.st_mode) || S_ISLNK(old.st_mode);
}

} // namespace

SmallFileContent ReadSmallFile(const QString& path)
{
    SmallFileContent content;
    if (path.isEmpty())
        return content;
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            content.state = SmallFileState::Unusable;
            content.problem = ErrorText(errno);
        }
        return content;
    }
    content.state = SmallFileState::Unusable;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        content.problem = ErrorText(errno);
    } else if (!S_ISREG(info.st_mode)) {
        content.problem = QStringLiteral("not a regular file");
    } else if (info.st_size > kSmallFileLimit) {
        content.problem = QStringLiteral("too large");
    } else {
        QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, '\0');
        qsizetype got = 0;
        for (;;) {
            if (got == bytes.size()) {
                if (bytes.size() > kSmallFileLimit)
                    break;
                bytes.resize(bytes.size() * 2);
            }
            const ssize_t n = read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0)
                    content.problem = ErrorText(errno);
                else
                    content.state = SmallFileState::Read;
                break;
            }
            got += n;
        }
        if (content.state == SmallFileState::Read) {
            bytes.truncate(got);
            content.bytes = std::move(bytes);
        } else if (content.problem.isEmpty()) {
            content.problem = QStringLiteral("too large");
        }
    }
    close(fd);
    return content;
}

CSmallFileReplacement::CSmallFileReplacement(const QString& path, SmallFileAccess access)
{
    if (path.isEmpty()) {
        m_problem = QStringLiteral("no file name");
        return;
    }
    m_path = QFile::encodeName(path);
    struct stat old {};
    if (!MayReplace(m_path, old)) {
        m_problem = QStringLiteral("not a regular file");
        return;
    }
    // A shared file keeps the permissions of the regular file it replaces.
    const mode_t keptMode = access == SmallFileAccess::OwnerOnly ? kOwnerOnlyMode
                            : S_ISREG(old.st_mode)                ? old.st_mode & 07777
                                                                  : 0;
    const mode_t createMode = access == SmallFileAccess::OwnerOnly ? kOwnerOnlyMode : kSharedMode;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && m_fd < 0; ++attempt) {
        m_temporary = FolderOf(m_path) + '.' + NameOf(m_path) + ".new-" +
                      QByteArray::number(QRandomGenerator::global()->generate(), 16);
        m_fd = open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_problem = ErrorText(errno);
        m_temporary.clear();
        return;
    }
    if (keptMode != 0 && fchmod(m_fd, keptMode) != 0) {
        m_problem = ErrorText(errno);
        m_failed = true;
    }
}

CSmallFileReplacement::~CSmallFileReplacement() { Discard(); }

void CSmallFileReplacement::Discard()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        unlink(m_temporary.constData());
        m_temporary.clear();
    }
}

bool CSmallFileReplacement::Write(const char* data, qint64 size)
{
    if (m_fd < 0 || m_failed)
        return false;
    while (size > 0) {
        const ssize_t n = write(m_fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_problem = n < 0 ? ErrorText(errno) : QStringLiteral("nothing written");
            m_failed = true;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

SmallFileWrite CSmallFileReplacement::Commit()
{
    if (m_fd < 0)
        return SmallFileWrite::NotCreated;
    bool ok = !m_failed;
    if (ok && fsync(m_fd) != 0) {
        m_problem = ErrorText(errno);
        ok = false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0 && ok) {
        m_problem = ErrorText(errno);
        ok = false;
    }
    // rename() replaces the directory entry, so a link at the path is replaced, not followed.
    if (ok && rename(m_temporary.constData(), m_path.constData()) != 0) {
        m_problem = ErrorText(errno);
        ok = false;
    }
    if (!ok) {
        Discard();
        return SmallFileWrite::Failed;
    }
    m_temporary.clear();
    // The rename itself reaches the disk with the folder.
    const QByteArray folder = FolderOf(m_path);
    const int folderFd = open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return SmallFileWrite::Written;
}

SmallFileWrite WriteSmallFile(const QString& path, const QByteArray& bytes, SmallFileAccess access, QString* problem)
{
    CSmallFileReplacement file(path, access);
    file.Write(bytes.constData(), bytes.size());
    const SmallFileWrite result = file.Commit();
    if (problem != nullptr)
        *problem = file.Problem();
    return result;
}
