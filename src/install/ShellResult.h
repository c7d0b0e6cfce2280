#pragma once

// The result number of starting a setup program: greater than kLastShellError means the program
// was started; anything else is one of the error codes below or another code up to
// kLastShellError, all of which the operator sees as "Error executing program".
namespace ShellResult {

inline constexpr int kOutOfResources = 0;
inline constexpr int kErrorExecuting = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kOutOfMemory = 8;
inline constexpr int kBadFormat = 11;
inline constexpr int kSharingViolation = 26;
inline constexpr int kAssociationIncomplete = 27;
inline constexpr int kDdeTimeout = 28;
inline constexpr int kDdeFailed = 29;
inline constexpr int kDdeBusy = 30;
inline constexpr int kNoAssociation = 31;
inline constexpr int kLibraryNotFound = 32;
inline constexpr int kLastShellError = 32;
inline constexpr int kStarted = 33;

inline constexpr bool IsStarted(int result)
{
    return result > kLastShellError;
}

// How much of a program's path existed when starting it failed; it tells a missing program
// from a missing folder, and both from a program whose loader is missing.
enum class PathState { FolderMissing, FileMissing, FilePresent };

// The result number for a start that failed with the system error `error` (an errno value).
int FromSystemError(int error, PathState path);

} // namespace ShellResult
