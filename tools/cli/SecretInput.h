#pragma once

#include <QByteArray>

// Reads one line from standard input, without its line break, as the bytes typed (a password is
// hashed as typed, whatever the encoding). On a terminal the prompt goes to stderr and the
// typed characters are not echoed. False at the end of the input.
bool ReadSecretLine(const char* prompt, QByteArray& line);
