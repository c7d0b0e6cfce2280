#pragma once

#include "capture/ParallelPort.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// Why a port could not be opened. Every one of them means "no scanner" to the scan dialog.
enum class PortError {
    None,
    NoDevice,     // no parallel port at that base address, or its device file is missing
    NoPermission, // the device exists but this user may not open it (not in group `lp`)
    Busy,         // another program holds the port
    Failed,       // the kernel refused to claim it or to switch it to bidirectional mode
};

// Where the kernel tells about its parallel ports and where their device files are; tests point
// both at a folder of their own.
struct PortLocations {
    std::filesystem::path procRoot = "/proc/sys/dev/parport"; // parportN/base-addr
    std::filesystem::path devRoot = "/dev";                    // parportN
};

// The device file (e.g. "/dev/parport0") of the port whose first base address is `base`, or an
// empty path when no port has it.
std::filesystem::path FindParportDevice(std::uint16_t base, const PortLocations& where = {});

// A parallel port reached through the kernel's ppdev driver. The port is claimed for the
// object's life (the device is released and closed by the destructor) and set to byte mode, so
// the data lines can be turned around; the control byte's direction bit is carried out through
// PPDATADIR, the rest of it through PPWCONTROL.
class CPpdevPort final : public IParallelPort {
public:
    // The port at `base`; null with the reason in `error` when it cannot be opened and claimed.
    static std::unique_ptr<CPpdevPort> Open(std::uint16_t base, PortError* error, const PortLocations& where = {});
    ~CPpdevPort() override;
    CPpdevPort(const CPpdevPort&) = delete;
    CPpdevPort& operator=(const CPpdevPort&) = delete;

    void WritePort(PortRegister reg, std::uint8_t value) override;
    std::uint8_t ReadPort(PortRegister reg) override;

    const std::filesystem::path& Device() const { return m_device; }

private:
    CPpdevPort(int fd, std::filesystem::path device);

    int m_fd = -1;
    std::filesystem::path m_device;
    int m_direction = -1; // last PPDATADIR value: 0 out, 1 in, -1 not yet set
};

// A short English explanation of the error for logs and the README's troubleshooting.
std::string PortErrorText(PortError error);
