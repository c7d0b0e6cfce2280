#include "SecretInput.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Turns the terminal's echo off for its lifetime.
class CEchoOff {
public:
    CEchoOff()
    {
        m_active = tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (m_active) {
            termios quiet = m_saved;
            quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    ~CEchoOff()
    {
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    CEchoOff(const CEchoOff&) = delete;
    CEchoOff& operator=(const CEchoOff&) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

} // namespace

bool ReadSecretLine(const char* prompt, QByteArray& line)
{
    const bool terminal = isatty(STDIN_FILENO) != 0;
    if (terminal)
        std::fputs(prompt, stderr);
    std::string bytes;
    bool ended = false;
    {
        CEchoOff echoOff;
        int c = 0;
        while ((c = std::getchar()) != EOF && c != '\n')
            bytes.push_back(static_cast<char>(c));
        ended = c == EOF && bytes.empty();
    }
    if (terminal)
        std::fputc('\n', stderr);
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    line = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return !ended;
}
