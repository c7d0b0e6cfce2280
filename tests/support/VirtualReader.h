#pragma once

#include "image/GIA.h"

#include <QByteArray>
#include <QString>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Places a "finger" on libfprint's virtual image reader listening on socketPath. Its protocol:
// 32-bit width and height, then the gray bytes row by row. The connection is retried until the
// reader listens, but the print is sent once: every new connection replaces the reader's previous
// one, so a sender that repeats itself may place the finger twice.
inline bool SendPrint(const QString& socketPath, const CGIA& print, int waitMs = 5000)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = socketPath.toLocal8Bit();
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    int fd = -1;
    for (int waited = 0; fd < 0 && waited <= waitMs; waited += 50) {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            fd = -1;
            usleep(50 * 1000);
        }
    }
    if (fd < 0)
        return false;
    std::vector<std::uint8_t> message(8);
    const std::int32_t size[2] = {print.GetWidth(), print.GetHeight()};
    std::memcpy(message.data(), size, sizeof size);
    for (std::int32_t y = 0; y < print.GetHeight(); ++y)
        message.insert(message.end(), print.GetRows()[std::size_t(y)], print.GetRows()[std::size_t(y)] + print.GetWidth());
    bool sent = true;
    std::size_t done = 0;
    while (sent && done < message.size()) {
        const ssize_t n = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        sent = n > 0;
        done += sent ? std::size_t(n) : 0;
    }
    ::close(fd);
    return sent;
}
