#pragma once

#include <QByteArray>
#include <QString>

// The small files of the program folder ("lala", "prp", "eva", "mva", "dtbl", "sst",
// language.txt) are read whole and replaced whole.
//
// Reading never blocks: a FIFO, a device or a folder at the file's place is refused before a
// byte is read. Only a file that is not there counts as missing; one that is there but cannot
// be read in full is unusable, which the password record must tell from missing.
//
// Writing goes to a new file in the same folder, flushed to the disk, then renamed over the
// old name: a write that fails part way (disk full, file size limit) leaves the old file as it
// was, and a symbolic link at the name is replaced itself, never the file it points to. A
// folder, FIFO, device or socket at the name is never replaced: the write is refused.

// Larger files are no small files of this system; they are refused instead of read whole.
inline constexpr qint64 kSmallFileLimit = 16 * 1024 * 1024;

enum class SmallFileState {
    Missing,  // nothing at the path (or no path): the defaults apply
    Read,     // read in full
    Unusable, // there, but not a regular file, not readable or too large
};

struct SmallFileContent {
    SmallFileState state = SmallFileState::Missing;
    QByteArray bytes;
    QString problem; // why an unusable file cannot be read ("not a regular file", "Permission denied")
};

// Reads a file of at most kSmallFileLimit bytes. Links are followed.
SmallFileContent ReadSmallFile(const QString& path);

enum class SmallFileAccess {
    Shared,    // the mode of the file replaced, else for the user only (0600)
    OwnerOnly, // readable and writable by its owner only, from the first byte on
};

enum class SmallFileWrite {
    Written,
    NotCreated, // no new file could be made in the folder, or the name holds no regular file
                // (nor a link); nothing changed
    Failed,     // made but not written, flushed or renamed in full; the old file is untouched
};

// A replacement of one file, written field by field and put in place by Commit. Without a
// successful Commit the new file is removed and the old one stays.
class CSmallFileReplacement {
public:
    CSmallFileReplacement(const QString& path, SmallFileAccess access);
    ~CSmallFileReplacement();
    CSmallFileReplacement(const CSmallFileReplacement&) = delete;
    CSmallFileReplacement& operator=(const CSmallFileReplacement&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // False once any write has failed; later writes are not tried.
    bool Write(const char* data, qint64 size);
    // Flushes, closes and renames the new file over the path.
    SmallFileWrite Commit();
    // Why the last step failed, for messages.
    const QString& Problem() const { return m_problem; }

private:
    void Discard();

    QByteArray m_path;
    QByteArray m_temporary;
    int m_fd = -1;
    bool m_failed = false;
    QString m_problem;
};

// Replaces the file with the bytes in one step.
SmallFileWrite WriteSmallFile(const QString& path, const QByteArray& bytes,
                              SmallFileAccess access = SmallFileAccess::Shared, QString* problem = nullptr);
