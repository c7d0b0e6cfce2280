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
// 32-bit width and height, then the gray bytes row by row.
inline bool SendPrint(const QString& socketPath, const CGIA& print)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = socketPath.toLocal8Bit();
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    std::vector<std::uint8_t> message(8);
    const std::int32_t size[2] = {print.GetWidth(), print.GetHeight()};
    std::memcpy(message.data(), size, sizeof size);
    for (std::int32_t y = 0; y < print.GetHeight(); ++y)
        message.insert(message.end(), print.GetRows()[std::size_t(y)], print.GetRows()[std::size_t(y)] + print.GetWidth());
    std::size_t done = 0;
    while (sent && done < message.size()) {
        const ssize_t n = ::write(fd, message.data() + done, message.size() - done);
        sent = n > 0;
        done += sent ? std::size_t(n) : 0;
    }
    ::close(fd);
    return sent;
}
