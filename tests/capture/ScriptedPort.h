#pragma once

#include "capture/CompaqScanner.h"
#include "capture/ParallelPort.h"

#include <cstdint>
#include <functional>
#include <vector>

// A port whose data register plays a recorded stream, one byte per read request (control 0x26),
// and whose status register answers from a function of the round; every write is recorded.
class CScriptedPort final : public IParallelPort {
public:
    std::vector<std::uint8_t> stream;   // bytes after the end read as 0
    std::vector<std::uint8_t> controls; // every control byte written
    std::size_t served = 0;
    // Status for the n-th status read (0-based); by default a scanner's answer to the last
    // control byte: bit 7 set after 0x2C, clear after 0x26.
    std::function<std::uint8_t(std::size_t)> status;
    std::size_t statusReads = 0;
    // Control byte in force when each data read came.
    std::vector<std::uint8_t> controlAtRead;

    void WritePort(PortRegister reg, std::uint8_t value) override
    {
        if (reg == PortRegister::Control)
            controls.push_back(value);
    }
    std::uint8_t ReadPort(PortRegister reg) override
    {
        const std::uint8_t control = controls.empty() ? 0 : controls.back();
        if (reg == PortRegister::Status) {
            const std::size_t n = statusReads++;
            if (status)
                return status(n);
            return control == kControlReadRelease ? 0x80 : 0x00;
        }
        if (reg == PortRegister::Data) {
            controlAtRead.push_back(control);
            return served < stream.size() ? stream[served++] : std::uint8_t{0};
        }
        return control;
    }
};
