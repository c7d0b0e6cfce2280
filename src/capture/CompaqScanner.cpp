#include "capture/CompaqScanner.h"

#include "capture/ProgrammingTables.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint8_t kStatusAnswer = 0x80;
constexpr std::int32_t kDetectionRounds = 256;

// The stream's markers: FF FF 00 and a code; seen 4 bits out of step the frame markers read
// FF F0 0C 7x and FF F0 0D Ax.
constexpr std::uint8_t kMarkerCodeFrameStart = 0xC7;
constexpr std::uint8_t kMarkerCodeFrameEnd = 0xDA;
constexpr std::uint8_t kMarkerCodeLineStart = 0xB6;
constexpr std::uint8_t kMarkerCodeLineEnd = 0x80;
constexpr std::uint8_t kShiftedFrameStart3 = 0x0C, kShiftedFrameStart4 = 0x70;
constexpr std::uint8_t kShiftedFrameEnd3 = 0x0D, kShiftedFrameEnd4 = 0xA0;

bool IsMarker(const std::uint8_t* b, std::uint8_t code)
{
    return b[0] == 0xFF && b[1] == 0xFF && b[2] == 0x00 && b[3] == code;
}

bool IsShiftedMarker(const std::uint8_t* b, std::uint8_t third, std::uint8_t fourthHigh)
{
    return b[0] == 0xFF && b[1] == 0xF0 && b[2] == third && (b[3] & 0xF0) == fourthHigh;
}

// The enable and clock lines of the 15 states that shift one bit in; the data line holds the
// bit throughout.
struct BitStep {
    bool enable;
    bool clock;
};
constexpr std::array<BitStep, kLineStatesPerBit> kBitSteps = {{
    {true, false}, {false, false}, {false, true}, {false, false}, {false, true},
    {false, false}, {false, true}, {false, false}, {true, false}, {true, true},
    {true, false}, {true, true}, {true, false}, {true, true}, {true, false},
}};

constexpr std::array<std::uint8_t, 4> kContrastCodes = {0, 1, 3, 7};

} // namespace

std::uint8_t BrightnessByte(std::int32_t brightnessPosition)
{
    return static_cast<std::uint8_t>(255 - brightnessPosition);
}

std::uint8_t ContrastCode(std::int32_t contrastPosition)
{
    if (contrastPosition < kContrastMin || contrastPosition > kContrastMax)
        return 0;
    return kContrastCodes[static_cast<std::size_t>(contrastPosition)];
}

CCompaqScanner::CCompaqScanner(std::unique_ptr<IParallelPort> port) : m_port(std::move(port)) {}

void CCompaqScanner::WriteControl(std::uint8_t value)
{
    m_port->WritePort(PortRegister::Control, value);
}

std::uint8_t CCompaqScanner::ReadStatus()
{
    return m_port->ReadPort(PortRegister::Status);
}

std::uint8_t CCompaqScanner::ReadStreamByte()
{
    WriteControl(kControlReadRequest);
    const std::uint8_t value = m_port->ReadPort(PortRegister::Data);
    WriteControl(kControlReadRelease);
    return value;
}

bool CCompaqScanner::Detect()
{
    if (!m_port)
        return false;
    for (std::int32_t i = 0; i < kDetectionRounds; ++i) {
        WriteControl(kControlReadRequest);
        if ((ReadStatus() & kStatusAnswer) != 0)
            return false;
        WriteControl(kControlReadRelease);
        if ((ReadStatus() & kStatusAnswer) == 0)
            return false;
    }
    return true;
}

void CCompaqScanner::PlayLineStates(const std::uint8_t* states, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        WriteControl(ControlByteOfLineState(states[i]));
}

void CCompaqScanner::SendByte(std::uint8_t value)
{
    for (int bit = 7; bit >= 0; --bit) {
        const std::uint8_t data = (value >> bit) & 1 ? kLineData : 0;
        for (const BitStep& step : kBitSteps) {
            const std::uint8_t state = static_cast<std::uint8_t>(data | (step.enable ? kLineEnable : 0) |
                                                                 (step.clock ? kLineClock : 0));
            WriteControl(ControlByteOfLineState(state));
        }
    }
}

void CCompaqScanner::Program(std::uint8_t contrastCode, std::uint8_t brightnessByte)
{
    if (!m_port)
        return;
    const std::uint8_t sent[] = {brightnessByte, brightnessByte, contrastCode, contrastCode};
    for (std::size_t table = 0; table < kProgrammingTableCount; ++table) {
        const auto states = ProgrammingTable(table);
        PlayLineStates(states.data(), states.size());
        if (table < std::size(sent))
            SendByte(sent[table]);
    }
}

bool CCompaqScanner::ReadFrames(std::int32_t frames, std::size_t sizeLimit, std::size_t growth)
{
    m_stream.assign(sizeLimit, 0);
    if (!m_port) {
        m_stream.clear();
        return false;
    }
    const std::size_t step = std::max<std::size_t>(growth, 1);
    std::size_t p = 0;
    std::size_t limit = sizeLimit;
    std::int32_t counted = 0;
    bool inFrame = false;
    while (counted < frames) {
        const std::uint8_t value = ReadStreamByte();
        if (p >= m_stream.size())
            m_stream.resize(m_stream.size() + step);
        m_stream[p] = value;
        if (!inFrame) {
            if (p >= 3) {
                const std::uint8_t* last = &m_stream[p - 3];
                if (IsMarker(last, kMarkerCodeFrameStart)) {
                    inFrame = true;
                    m_shiftedStream = false;
                    limit += sizeLimit;
                } else if (IsShiftedMarker(last, kShiftedFrameStart3, kShiftedFrameStart4)) {
                    inFrame = true;
                    m_shiftedStream = true;
                    limit += sizeLimit;
                } else if (p >= limit) {
                    m_stream.clear();
                    return false;
                }
            }
        } else {
            const std::uint8_t* last = &m_stream[p - 3];
            const bool end = m_shiftedStream ? IsShiftedMarker(last, kShiftedFrameEnd3, kShiftedFrameEnd4)
                                             : IsMarker(last, kMarkerCodeFrameEnd);
            if (end) {
                ++counted;
                limit += sizeLimit;
            }
            if (p >= limit) {
                m_stream.resize(p);
                return false;
            }
        }
        ++p;
    }
    m_stream.resize(p);
    return true;
}

void CCompaqScanner::Realign(std::size_t start)
{
    if (!m_shiftedStream)
        return;
    for (std::size_t j = start == 0 ? 0 : start - 1; j + 1 < m_stream.size(); ++j)
        m_stream[j] = static_cast<std::uint8_t>((m_stream[j] << 4) | (m_stream[j + 1] >> 4));
}

bool CCompaqScanner::Decode(std::size_t start)
{
    m_image.SetSize(kFrameWidth, kFrameHeight);
    const auto rows = m_image.GetRows();
    std::size_t row = 0;
    std::size_t column = 0;
    bool inFrame = false;
    bool inLine = false;
    std::size_t at = start;
    while (at + 4 <= m_stream.size()) {
        const std::uint8_t* b = &m_stream[at];
        if (b[0] == 0xFF && b[1] == 0xFF && b[2] == 0x00) {
            const std::uint8_t code = b[3];
            if (code == kMarkerCodeFrameStart) {
                inFrame = true;
                ++at;
                continue;
            }
            if (code == kMarkerCodeFrameEnd && inFrame) {
                inFrame = false;
                row = 0;
                ++at;
                continue;
            }
            if (code == kMarkerCodeLineStart && inFrame) {
                // The marker's last two bytes are the line's first two pixels.
                column = 0;
                inLine = true;
                at += 2;
                continue;
            }
            if (code == kMarkerCodeLineEnd && inFrame && inLine) {
                inLine = false;
                ++row;
                ++at;
                continue;
            }
        }
        if (inFrame && inLine) {
            if (row < static_cast<std::size_t>(kFrameHeight) && column < static_cast<std::size_t>(kFrameWidth))
                rows[row][column] = *b;
            ++column;
        }
        ++at;
    }
    return true;
}
