#pragma once

#include <string>
#include <vector>

// One command of lorvane-cli: its arguments after the command name; returns the exit code.
using CommandArgs = std::vector<std::string>;

int RunImageCommand(const CommandArgs& args);
