/*
 * Maps the result number of a start to the text for the operator. A started program gives an empty
 * text, a listed code its own message, and any other code the general one.
 */
#include "install/ShellResultText.h"

#include "install/ShellResult.h"

#include <array>
#include <utility>

namespace {

using namespace ShellResult;

constexpr std::string_view kErrorExecutingText = "Error executing program";

// kErrorExecuting is not listed because the general text already covers it; an unlisted code such
// as 4 gets the same. The count must grow with the list, or it will not compile.
constexpr std::array<std::pair<int, std::string_view>, 13> kTexts{{
    {kOutOfResources, "The operating system is out of memory or resources."},
    {kFileNotFound, "The specified file was not found."},
    {kPathNotFound, "The specified path was not found."},
    {kAccessDenied, "The operating system denied access to the specified file."},
    {kOutOfMemory, "There was not enough memory to complete the operation."},
    {kBadFormat, "The .exe file is invalid (non-Win32\u00AE .exe or error in .exe image)."},
    {kSharingViolation, "A sharing violation occurred."},
    {kAssociationIncomplete, "The file name association is incomplete or invalid."},
    {kDdeTimeout, "The DDE transaction could not be completed because the request timed out."},
    {kDdeFailed, "The DDE transaction failed."},
    {kDdeBusy, "The DDE transaction could not be completed because other DDE transactions were being "
               "processed."},
    {kNoAssociation, "There is no application associated with the given file name extension."},
    {kLibraryNotFound, "The specified dynamic-link library was not found."},
}};

} // namespace

// The views refer to string literals, so they stay valid for the whole run.
std::string_view ShellResultText(int result)
{
    if (IsStarted(result))
        return {};
    for (const auto& [code, text] : kTexts) {
        if (code == result)
            return text;
    }
    return kErrorExecutingText;
}
