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

// The messages of libfprint's virtual image reader: 32-bit width and height, then the gray bytes
// row by row. A negative width is a report instead of a picture: -1 a retry (a poor touch, the
// height says which kind), -2 a device error.
inline std::vector<std::uint8_t> ReaderHeader(std::int32_t width, std::int32_t height)
{
    std::vector<std::uint8_t> message(8);
    const std::int32_t size[2] = {width, height};
    std::memcpy(message.data(), size, sizeof size);
    return message;
}

inline std::vector<std::uint8_t> PrintMessage(const CGIA& print)
{
    std::vector<std::uint8_t> message = ReaderHeader(print.GetWidth(), print.GetHeight());
    for (std::int32_t y = 0; y < print.GetHeight(); ++y)
        message.insert(message.end(), print.GetRows()[std::size_t(y)], print.GetRows()[std::size_t(y)] + print.GetWidth());
    return message;
}

// Sends one message to the virtual reader listening on socketPath. The connection is retried
// until the reader listens, but the message is sent once: the reader takes one connection at a
// time and drops the ones that come while it still reads another, so a sender that repeats
// itself may place the finger twice.
inline bool SendToReader(const QString& socketPath, const std::vector<std::uint8_t>& message, int waitMs = 5000)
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

// Places a "finger" on the virtual reader.
inline bool SendPrint(const QString& socketPath, const CGIA& print, int waitMs = 5000)
{
    return SendToReader(socketPath, PrintMessage(print), waitMs);
}
