#pragma once

#include <cstdint>

// The three registers of a parallel port, by their distance from the port's base address.
enum class PortRegister : std::uint8_t { Data = 0, Status = 1, Control = 2 };

// Control byte bit 5: set, the data lines are inputs and the data register reads what the device
// drives (the port's bidirectional mode); clear, the port drives them.
inline constexpr std::uint8_t kControlDirectionIn = 0x20;

// One byte at a time to and from the registers of one parallel port. An access that the port
// cannot carry out is lost silently (a read then gives 0xFF, an undriven bus): the scanner's
// protocol notices missing answers by itself.
class IParallelPort {
public:
    virtual ~IParallelPort() = default;
    virtual void WritePort(PortRegister reg, std::uint8_t value) = 0;
    virtual std::uint8_t ReadPort(PortRegister reg) = 0;
};
