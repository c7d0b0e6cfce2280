#include "capture/ProgrammingTables.h"

#include <array>

namespace {

// Bit 4 rides along in every entry.
constexpr std::uint8_t kMarkBit = 0x10;
constexpr std::uint8_t kIdle = kMarkBit;                              // 10: all lines low
constexpr std::uint8_t kIdleClock = kMarkBit | kLineClock;            // 30
constexpr std::uint8_t kEnabled = kMarkBit | kLineEnable;             // 90
constexpr std::uint8_t kEnabledClock = kMarkBit | kLineEnable | kLineClock; // B0

// P0 opens with eight enabled states; the register tables open with six idle clock pulses and
// an idle state. After their openings the tables pulse the clock with the enable line high
// (90 B0 ...), the idle pattern of the scanner's serial interface.
constexpr std::uint8_t kP0Opening[] = {0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90};
constexpr std::uint8_t kRegisterOpening[] = {0x10, 0x30, 0x10, 0x30, 0x10, 0x30, 0x10,
                                             0x30, 0x10, 0x30, 0x10, 0x30, 0x10};
constexpr std::uint8_t kP4Closing[] = {0x90, 0xD0, 0x50, 0x70, 0xD0, 0xF0, 0xD0, 0xF0};
static_assert(kIdle == 0x10 && kIdleClock == 0x30 && kEnabled == 0x90 && kEnabledClock == 0xB0);

template <std::size_t N, std::size_t O, std::size_t C = 0>
constexpr std::array<std::uint8_t, N> BuildTable(const std::uint8_t (&opening)[O],
                                                 const std::uint8_t* closing = nullptr)
{
    std::array<std::uint8_t, N> table{};
    for (std::size_t i = 0; i < N; ++i) {
        if (i < O)
            table[i] = opening[i];
        else if (C != 0 && i >= N - C)
            table[i] = closing[i - (N - C)];
        else
            table[i] = (i - O) % 2 == 0 ? kEnabled : kEnabledClock;
    }
    return table;
}

constexpr auto kP0 = BuildTable<kProgrammingTableLengths[0]>(kP0Opening);
constexpr auto kP1 = BuildTable<kProgrammingTableLengths[1]>(kRegisterOpening);
constexpr auto kP2 = BuildTable<kProgrammingTableLengths[2]>(kRegisterOpening);
constexpr auto kP3 = BuildTable<kProgrammingTableLengths[3]>(kRegisterOpening);
constexpr auto kP4 = BuildTable<kProgrammingTableLengths[4], std::size(kRegisterOpening), std::size(kP4Closing)>(
    kRegisterOpening, kP4Closing);

} // namespace

std::span<const std::uint8_t> ProgrammingTable(std::size_t index)
{
    switch (index) {
    case 0: return kP0;
    case 1: return kP1;
    case 2: return kP2;
    case 3: return kP3;
    case 4: return kP4;
    default: return {};
    }
}

std::uint8_t ControlByteOfLineState(std::uint8_t lineState)
{
    std::uint8_t control = 0;
    if ((lineState & kLineData) == 0)
        control |= 0x08;
    if ((lineState & kLineEnable) != 0)
        control |= 0x04;
    if ((lineState & kLineClock) != 0)
        control |= 0x02;
    return control;
}
