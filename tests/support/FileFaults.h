#pragma once

#include <filesystem>
#include <functional>

// Faults of the file system for tests: a FIFO where a file should be, a file size limit that
// makes writes fail part way, and a file the process has no permission to read.

// Makes a FIFO at the path; false when the system does not allow it.
bool MakeFifo(const std::filesystem::path& path);

// While it exists, files of this process cannot grow beyond `bytes`: a longer write fails
// (EFBIG) as on a full disk, instead of raising SIGXFSZ.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(long bytes);
    ~CFileSizeLimit();
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    long m_savedLimit = 0;
    void (*m_savedHandler)(int) = nullptr;
};

// Runs the check as a process that may not read `path` (mode 000; for the superuser, in a
// child process of an unprivileged user, the folders on the way made searchable). The check's
// result, false when it could not be run.
bool WithoutReadPermission(const std::filesystem::path& path, const std::function<bool()>& check);
