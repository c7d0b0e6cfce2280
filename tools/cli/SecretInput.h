#pragma once

#include <QString>

// Reads one line from standard input, without its line break. On a terminal the prompt goes
// to stderr and the typed characters are not echoed. False at the end of the input.
bool ReadSecretLine(const char* prompt, QString& line);
