/*
 * Plays the scanner's side of the parallel port. Control writes in output mode are collected until
 * the sequence is complete, the port turns to input or data is read; EndProgramming then checks
 * them against the programming tables. A correct sequence rewinds the stream, and data reads draw
 * from it byte by byte: noise once, then whole frames without end, each showing the print or the
 * empty glass. The last control byte written decides what the status and data registers answer.
 */
#include "capture/SimulatedScanner.h"

#include "capture/CompaqScanner.h"
#include "capture/ProgrammingTables.h"
#include "capture/SimulatedFrame.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kStatusAnswer = 0x80;
constexpr std::uint8_t kControlSelect = 0x08; // echoed on status bit 7 by the scanner
constexpr std::uint8_t kUndrivenBus = 0xFF;
// The glass without a finger: an even light gray after inversion.
constexpr std::uint8_t kEmptyGlass = 235;
// Marker bytes start with FF; noise never holds one.
constexpr std::uint32_t kNoiseValues = 0xFF;

// The data line of the 15 states that shift one bit: the control byte's bit 3 is set when D is
// clear.
constexpr std::uint8_t kControlDataClear = 0x08;
constexpr std::uint8_t kControlEnable = 0x04;
constexpr std::uint8_t kControlClock = 0x02;
constexpr std::uint8_t kBitPattern[kLineStatesPerBit] = {
    // enable and clock of each step, as control bits
    kControlEnable, 0, kControlClock, 0, kControlClock, 0, kControlClock, 0,
    kControlEnable, kControlEnable | kControlClock, kControlEnable, kControlEnable | kControlClock,
    kControlEnable, kControlEnable | kControlClock, kControlEnable,
};

// Reads the byte shifted in at `at` (8 x 15 writes); none when a write is not the pattern.
std::optional<std::uint8_t> ReceiveByte(const std::vector<std::uint8_t>& writes, std::size_t at)
{
    if (at + 8 * kLineStatesPerBit > writes.size())
        return std::nullopt;
    // Bits arrive highest first, 15 writes each. For 0x80 the first 15 writes have control bit 3
    // clear and the other 105 have it set.
    std::uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const std::size_t first = at + static_cast<std::size_t>(bit) * kLineStatesPerBit;
        const bool data = (writes[first] & kControlDataClear) == 0;
        const std::uint8_t dataBits = data ? 0 : kControlDataClear;
        // The data line must hold its level through all 15 steps; a change within a bit rejects
        // the byte.
        for (std::size_t s = 0; s < kLineStatesPerBit; ++s)
            if (writes[first + s] != (dataBits | kBitPattern[s]))
                return std::nullopt;
        value = static_cast<std::uint8_t>((value << 1) | (data ? 1 : 0));
    }
    return value;
}

bool ReceiveTable(const std::vector<std::uint8_t>& writes, std::size_t at, std::span<const std::uint8_t> table)
{
    if (at + table.size() > writes.size())
        return false;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (writes[at + i] != ControlByteOfLineState(table[i]))
            return false;
    return true;
}

// The values of a programming sequence that is exactly the scanner's; none otherwise.
std::optional<ProgrammedValues> ReceiveProgramming(const std::vector<std::uint8_t>& writes)
{
    std::size_t at = 0;
    std::uint8_t sent[4] = {};
    for (std::size_t table = 0; table < kProgrammingTableCount; ++table) {
        const auto states = ProgrammingTable(table);
        if (!ReceiveTable(writes, at, states))
            return std::nullopt;
        at += states.size();
        // A byte follows each of the first four tables: brightness twice, then contrast twice.
        if (table < std::size(sent)) {
            const auto value = ReceiveByte(writes, at);
            if (!value)
                return std::nullopt;
            sent[table] = *value;
            at += 8 * kLineStatesPerBit;
        }
    }
    // Both copies of each value must agree, and no write may be left over.
    if (at != writes.size() || sent[0] != sent[1] || sent[2] != sent[3])
        return std::nullopt;
    return ProgrammedValues{sent[0], sent[2]};
}

// Line states of a whole sequence: the five tables and the four bytes sent between them.
std::size_t ProgrammingLength()
{
    std::size_t length = 4 * 8 * kLineStatesPerBit;
    for (std::size_t table = 0; table < kProgrammingTableCount; ++table)
        length += ProgrammingTable(table).size();
    return length;
}

CGIA EmptyGlass()
{
    CGIA glass;
    glass.SetSize(kFrameWidth, kCorrectedHeight);
    std::ranges::fill(glass.Pixels(), kEmptyGlass);
    return glass;
}

} // namespace

// Both streams are built once, since m_frame points into them while they are sent. The same seed
// gives the same noise.
CSimulatedPort::CSimulatedPort(const CGIA& print, const SimulationOptions& options)
    : m_options(options), m_printFrame(RawFrameFromPrint(print)), m_emptyFrame(RawFrameFromPrint(EmptyGlass())),
      m_random(options.seed)
{
    m_printStream = FrameStream(m_printFrame);
    m_emptyStream = FrameStream(m_emptyFrame);
    m_noise.resize(options.noiseBytes);
    for (std::uint8_t& byte : m_noise)
        byte = static_cast<std::uint8_t>(m_random() % kNoiseValues);
}

void CSimulatedPort::PlaceFinger()
{
    m_fingerPlaced = true;
}

void CSimulatedPort::LiftFinger()
{
    m_fingerPlaced = false;
}

bool CSimulatedPort::FingerPlaced() const
{
    return m_fingerPlaced;
}

void CSimulatedPort::WritePort(PortRegister reg, std::uint8_t value)
{
    if (reg != PortRegister::Control)
        return;
    // The list is cleared when a sequence starts, not when it ends, so ProgrammingWrites can still
    // show the last one. A single output-mode write after a complete sequence already starts a new
    // one, which leaves the scanner unprogrammed if it ends there.
    if ((value & kControlDirectionIn) == 0) {
        // Output mode: the programming lines.
        if (!m_inProgramming) {
            m_programming.clear();
            m_inProgramming = true;
        }
        m_programming.push_back(value);
        if (m_programming.size() == ProgrammingLength())
            EndProgramming();
    } else if (m_inProgramming) {
        EndProgramming();
    }
    m_control = value;
}

// Counts failed sequences too. A failed one also discards the values programmed before.
void CSimulatedPort::EndProgramming()
{
    m_inProgramming = false;
    ++m_programmingCount;
    m_programmed = ReceiveProgramming(m_programming);
    if (!m_programmed)
        return;
    // Set once, so programming again does not restart the finger delay.
    if (!m_firstProgrammed)
        m_firstProgrammed = std::chrono::steady_clock::now();
    // A programmed scanner starts its stream afresh.
    m_noiseAt = 0;
    // Null makes NextAlignedByte choose a frame once the noise is used up; the look-ahead byte
    // belongs to the old stream and must go with it.
    m_frame = nullptr;
    m_frameAt = 0;
    m_pending.reset();
}

std::uint8_t CSimulatedPort::ReadPort(PortRegister reg)
{
    switch (reg) {
    case PortRegister::Status:
        return (m_control & kControlSelect) != 0 ? kStatusAnswer : 0;
    case PortRegister::Data:
        if (m_inProgramming)
            EndProgramming();
        // Without the exact read request the stream does not advance, so no byte is lost.
        if (m_control != kControlReadRequest)
            return kUndrivenBus;
        return NextStreamByte();
    case PortRegister::Control:
        return m_control;
    }
    return kUndrivenBus;
}

// Runs only when a frame starts, so FingerPlaced may turn true later than the delay. Once the
// delay has passed, a lifted finger is back at the next frame start.
void CSimulatedPort::CheckFingerClock()
{
    if (m_options.fingerDelay && m_firstProgrammed &&
        std::chrono::steady_clock::now() - *m_firstProgrammed >= *m_options.fingerDelay)
        m_fingerPlaced = true;
}

std::uint8_t CSimulatedPort::NextAlignedByte()
{
    if (!m_programmed)
        return static_cast<std::uint8_t>(m_random() % kNoiseValues);
    if (m_noiseAt < m_noise.size())
        return m_noise[m_noiseAt++];
    // The finger is looked at only between frames, so a frame never mixes glass and print.
    if (m_frame == nullptr || m_frameAt == m_frame->size()) {
        CheckFingerClock();
        m_frame = m_fingerPlaced ? &m_printStream : &m_emptyStream;
        m_frameAt = 0;
        ++m_framesStarted;
    }
    return (*m_frame)[m_frameAt++];
}

// The shifted stream joins the low half of one byte to the high half of the next: FF FF 00 B6 is
// read as FF F0 0B and so on. The look-ahead byte is kept between calls, so the shift runs on
// across frame borders.
std::uint8_t CSimulatedPort::NextStreamByte()
{
    if (!m_options.shifted)
        return NextAlignedByte();
    if (!m_pending)
        m_pending = NextAlignedByte();
    const std::uint8_t current = *m_pending;
    const std::uint8_t next = NextAlignedByte();
    m_pending = next;
    return static_cast<std::uint8_t>((current << 4) | (next >> 4));
}
