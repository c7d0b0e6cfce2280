/*
 * Finds the device file of the parallel port at a given base address and carries single register
 * reads and writes to it through ppdev ioctls. Open goes through lookup, open, claim and byte mode
 * in that order and builds the object only when all of them succeed. From then on the object owns
 * the descriptor and the claim, and a failed register access is not reported to the caller.
 */
#include "capture/PpdevPort.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr std::uint8_t kUndrivenBus = 0xFF;
constexpr const char* kPortPrefix = "parport";

PortError ErrorOfErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return PortError::NoDevice;
    case EACCES:
    case EPERM: return PortError::NoPermission;
    case EBUSY: return PortError::Busy;
    default: return PortError::Failed;
    }
}

// The first number of a base-addr file ("888\t0"): the port's I/O base, in decimal.
bool ReadBaseAddress(const std::filesystem::path& file, long& base)
{
    std::ifstream in(file);
    return static_cast<bool>(in >> base);
}

} // namespace

// Ports are tried in the text order of their names, so parport10 comes before parport2, and the
// first matching base wins. A missing procRoot sets the error code instead of throwing and ends in
// an empty path.
std::filesystem::path FindParportDevice(std::uint16_t base, const PortLocations& where)
{
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(where.procRoot, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPortPrefix, 0) == 0 && name.size() > std::char_traits<char>::length(kPortPrefix))
            names.push_back(name);
    }
    std::ranges::sort(names);
    for (const std::string& name : names) {
        long found = -1;
        if (ReadBaseAddress(where.procRoot / name / "base-addr", found) && found == base)
            return where.devRoot / name;
    }
    return {};
}

std::unique_ptr<CPpdevPort> CPpdevPort::Open(std::uint16_t base, PortError* error, const PortLocations& where)
{
    PortError ignored = PortError::None;
    PortError& result = error != nullptr ? *error : ignored;
    const std::filesystem::path device = FindParportDevice(base, where);
    if (device.empty()) {
        result = PortError::NoDevice;
        return nullptr;
    }
    const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        result = ErrorOfErrno(errno);
        return nullptr;
    }
    if (::ioctl(fd, PPCLAIM) != 0) {
        result = errno == EBUSY ? PortError::Busy : PortError::Failed;
        ::close(fd);
        return nullptr;
    }
    // Byte mode, without negotiation: the scanner speaks no IEEE 1284, it only needs the data
    // lines turned around.
    int mode = IEEE1284_MODE_BYTE;
    // The mode can be set only on a claimed port, and a failure from here on has to give back both
    // the claim and the descriptor.
    if (::ioctl(fd, PPSETMODE, &mode) != 0) {
        result = PortError::Failed;
        ::ioctl(fd, PPRELEASE);
        ::close(fd);
        return nullptr;
    }
    result = PortError::None;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<CPpdevPort>(new CPpdevPort(fd, device));
}

CPpdevPort::CPpdevPort(int fd, std::filesystem::path device) : m_fd(fd), m_device(std::move(device)) {}

// Objects come only from Open, so the port is claimed here; the release needs the open descriptor
// and therefore goes before the close.
CPpdevPort::~CPpdevPort()
{
    ::ioctl(m_fd, PPRELEASE);
    ::close(m_fd);
}

void CPpdevPort::WritePort(PortRegister reg, std::uint8_t value)
{
    switch (reg) {
    case PortRegister::Data:
        ::ioctl(m_fd, PPWDATA, &value);
        return;
    case PortRegister::Control: {
        // ppdev keeps the direction bit out of PPWCONTROL; it is set apart, and only when it
        // changes, since every byte of a frame costs three of these calls.
        int direction = (value & kControlDirectionIn) != 0 ? 1 : 0;
        // Control 0x26 sets direction 1 and sends 0x06; a following 0x2C finds the direction
        // unchanged and sends just 0x0C. When PPDATADIR fails, m_direction keeps its old value, so
        // the next such write tries again.
        if (direction != m_direction && ::ioctl(m_fd, PPDATADIR, &direction) == 0)
            m_direction = direction;
        unsigned char control = value & static_cast<std::uint8_t>(~kControlDirectionIn);
        ::ioctl(m_fd, PPWCONTROL, &control);
        return;
    }
    case PortRegister::Status: return; // read-only
    }
}

std::uint8_t CPpdevPort::ReadPort(PortRegister reg)
{
    unsigned char value = kUndrivenBus;
    int request = PPRDATA;
    if (reg == PortRegister::Status)
        request = PPRSTATUS;
    else if (reg == PortRegister::Control)
        request = PPRCONTROL;
    if (::ioctl(m_fd, static_cast<unsigned long>(request), &value) != 0)
        return kUndrivenBus;
    return value;
}

std::string PortErrorText(PortError error)
{
    switch (error) {
    case PortError::None: return "opened";
    case PortError::NoDevice: return "no parallel port at this address (is the ppdev module loaded?)";
    case PortError::NoPermission: return "no permission on the parallel port device (join the group lp)";
    case PortError::Busy: return "the parallel port is held by another program";
    case PortError::Failed: return "the parallel port could not be claimed or switched to byte mode";
    }
    return {};
}
