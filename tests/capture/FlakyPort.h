#pragma once

#include "capture/ParallelPort.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Passes everything to the port inside, but its first `deadBytes` data reads give 0 (a cable
// that comes loose); records how many data bytes had been read when each programming sequence
// began.
class CFlakyPort final : public IParallelPort {
public:
    CFlakyPort(std::unique_ptr<IParallelPort> inner, std::size_t deadBytes) : m_inner(std::move(inner)), m_dead(deadBytes) {}

    std::vector<std::size_t> programmingStarts;
    std::size_t dataReads = 0;

    void WritePort(PortRegister reg, std::uint8_t value) override
    {
        if (reg == PortRegister::Control) {
            const bool output = (value & kControlDirectionIn) == 0;
            if (output && !m_output)
                programmingStarts.push_back(dataReads);
            m_output = output;
        }
        m_inner->WritePort(reg, value);
    }
    std::uint8_t ReadPort(PortRegister reg) override
    {
        const std::uint8_t value = m_inner->ReadPort(reg);
        if (reg != PortRegister::Data)
            return value;
        return dataReads++ < m_dead ? std::uint8_t{0} : value;
    }

private:
    std::unique_ptr<IParallelPort> m_inner;
    std::size_t m_dead;
    bool m_output = false;
};
