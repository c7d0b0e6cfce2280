#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A line state drives three of the scanner's programming lines; bit 4 is set in every table
// entry and, like the other bits, means nothing.
inline constexpr std::uint8_t kLineEnable = 0x80; // E
inline constexpr std::uint8_t kLineData = 0x40;   // D
inline constexpr std::uint8_t kLineClock = 0x20;  // C

inline constexpr std::size_t kProgrammingTableCount = 5;
inline constexpr std::size_t kProgrammingTableLengths[kProgrammingTableCount] = {15837, 368, 373, 368, 67};

// Table P0 ... P4 of the scanner's programming sequence; empty for another index.
std::span<const std::uint8_t> ProgrammingTable(std::size_t index);

// The control register byte that puts a line state on the lines: 0x08 when D is clear, 0x04
// when E is set, 0x02 when C is set, nothing else (the port stays in output mode).
std::uint8_t ControlByteOfLineState(std::uint8_t lineState);

// The 15 line states that shift one bit into the scanner.
inline constexpr std::size_t kLineStatesPerBit = 15;
