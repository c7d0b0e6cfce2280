#include "install/ShellResult.h"

#include <cerrno>

namespace ShellResult {

// | system error                     | path          | result                                   |
// |----------------------------------|---------------|------------------------------------------|
// | ENOENT                           | folder missing| 3  path not found                        |
// | ENOENT                           | file missing  | 2  file not found                        |
// | ENOENT                           | file present  | 32 its interpreter (loader) is missing   |
// | ENOTDIR                          | any           | 3  a folder on the path is a file        |
// | EACCES, EPERM                    | any           | 5  access denied (also: no exec bit)     |
// | ENOMEM                           | any           | 8  not enough memory                     |
// | ENOEXEC, EINVAL                  | any           | 11 not an executable, or a malformed ELF |
// | ETXTBSY                          | any           | 26 the file is open for writing          |
// | EAGAIN, EMFILE, ENFILE           | any           | 0  out of resources                      |
// | ELIBBAD, ELIBACC, EISDIR         | any           | 32 the ELF interpreter is unusable       |
// | anything else                    | any           | 1  error executing program               |
//
// A shared library that the loader cannot find is only noticed after the start has succeeded,
// so it reports as a successful start.
int FromSystemError(int error, PathState path)
{
    switch (error) {
    case ENOENT:
        switch (path) {
        case PathState::FolderMissing:
            return kPathNotFound;
        case PathState::FileMissing:
            return kFileNotFound;
        case PathState::FilePresent:
            return kLibraryNotFound;
        }
        return kErrorExecuting;
    case ENOTDIR:
        return kPathNotFound;
    case EACCES:
    case EPERM:
        return kAccessDenied;
    case ENOMEM:
        return kOutOfMemory;
    case ENOEXEC:
    case EINVAL:
        return kBadFormat;
    case ETXTBSY:
        return kSharingViolation;
    case EAGAIN:
    case EMFILE:
    case ENFILE:
        return kOutOfResources;
    case ELIBBAD:
    case ELIBACC:
    case EISDIR:
        return kLibraryNotFound;
    default:
        return kErrorExecuting;
    }
}

} // namespace ShellResult
