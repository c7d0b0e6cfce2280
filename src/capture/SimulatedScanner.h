#pragma once

#include "capture/ParallelPort.h"
#include "image/GIA.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

struct SimulationOptions {
    // Bytes without markers that come before the first frame start after programming.
    std::size_t noiseBytes = 1000;
    // The stream arrives 4 bits out of step.
    bool shifted = false;
    // The finger is placed this long after the first programming; none: only PlaceFinger.
    std::optional<std::chrono::milliseconds> fingerDelay;
    std::uint32_t seed = 1;
};

// The values a complete programming sequence carried.
struct ProgrammedValues {
    std::uint8_t brightnessByte = 0;
    std::uint8_t contrastCode = 0;
};

// A port with the scanner on it, made up from a print: it answers the detection test (status
// bit 7 follows control bit 3), takes the programming sequence (control writes in output mode)
// and, once programmed, streams frames: an empty glass until the finger is placed, then the
// print. A programming sequence that is not exactly the scanner's leaves it unprogrammed, and
// an unprogrammed scanner sends bytes without markers.
//
// The port is used by one thread at a time; PlaceFinger, LiftFinger and FingerPlaced may be
// called from any thread.
class CSimulatedPort final : public IParallelPort {
public:
    explicit CSimulatedPort(const CGIA& print, const SimulationOptions& options = {});

    void WritePort(PortRegister reg, std::uint8_t value) override;
    std::uint8_t ReadPort(PortRegister reg) override;

    void PlaceFinger();
    void LiftFinger();
    bool FingerPlaced() const;

    // Every control byte written in output mode by the last programming sequence (also an
    // incomplete or wrong one), in order.
    const std::vector<std::uint8_t>& ProgrammingWrites() const { return m_programming; }
    // The values of the last complete programming; none when it was not the scanner's sequence.
    std::optional<ProgrammedValues> Programmed() const { return m_programmed; }
    std::int32_t ProgrammingCount() const { return m_programmingCount; }

    // The raw frame of the print it streams.
    const CGIA& PrintFrame() const { return m_printFrame; }
    // Frames whose first byte has been sent.
    std::int64_t FramesStarted() const { return m_framesStarted.load(); }

private:
    void EndProgramming();
    std::uint8_t NextAlignedByte();
    std::uint8_t NextStreamByte();
    void CheckFingerClock();

    SimulationOptions m_options;
    CGIA m_printFrame;
    CGIA m_emptyFrame;
    std::vector<std::uint8_t> m_printStream;
    std::vector<std::uint8_t> m_emptyStream;
    std::vector<std::uint8_t> m_noise;

    std::uint8_t m_control = 0;
    bool m_inProgramming = false;
    std::vector<std::uint8_t> m_programming;
    std::optional<ProgrammedValues> m_programmed;
    std::int32_t m_programmingCount = 0;
    std::optional<std::chrono::steady_clock::time_point> m_firstProgrammed;

    // Stream position: noise first, then frames one after the other.
    std::size_t m_noiseAt = 0;
    const std::vector<std::uint8_t>* m_frame = nullptr;
    std::size_t m_frameAt = 0;
    std::optional<std::uint8_t> m_pending; // next aligned byte, for the shifted stream
    std::atomic<std::int64_t> m_framesStarted{0};
    std::minstd_rand m_random;

    std::atomic<bool> m_fingerPlaced{false};
};
