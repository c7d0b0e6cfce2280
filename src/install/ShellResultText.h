#pragma once

#include <string_view>

// The message that explains a failed start (UTF-8), or an empty text for a successful one.
std::string_view ShellResultText(int result);
