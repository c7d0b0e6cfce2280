#pragma once

#include "capture/ParallelPort.h"
#include "image/GIA.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The decoded frame and the corrected picture the rest of the system uses.
inline constexpr std::int32_t kFrameWidth = 360;
inline constexpr std::int32_t kFrameHeight = 292;
inline constexpr std::int32_t kCorrectedHeight = 364;

// How the capture paths read: 2 frames in a live view, 1 for a single capture; a frame must end
// within the size limit of the previous one, and the buffer grows by the growth step.
inline constexpr std::int32_t kLiveViewFrames = 2;
inline constexpr std::int32_t kSingleCaptureFrames = 1;
inline constexpr std::size_t kFrameSizeLimit = 300000;
inline constexpr std::size_t kFrameBufferGrowth = 200000;
// Every read starts realigning at byte 1 and decoding at byte 0.
inline constexpr std::size_t kRealignStart = 1;
inline constexpr std::size_t kDecodeStart = 0;

// The brightness and contrast sliders and what they send to the scanner.
inline constexpr std::int32_t kBrightnessMin = 155;
inline constexpr std::int32_t kBrightnessMax = 255;
inline constexpr std::int32_t kBrightnessDefault = 240;
inline constexpr std::int32_t kContrastMin = 0;
inline constexpr std::int32_t kContrastMax = 3;
inline constexpr std::int32_t kContrastDefault = 0;
// 255 - position, in 8 bits.
std::uint8_t BrightnessByte(std::int32_t brightnessPosition);
// 0 -> 0, 1 -> 1, 2 -> 3, 3 -> 7; a position outside the slider's range gives 0.
std::uint8_t ContrastCode(std::int32_t contrastPosition);

// The control bytes of the read handshake (and of the detection test): 0x26 turns the data
// lines to input and asks for a byte, 0x2C lets the scanner go on to the next one.
inline constexpr std::uint8_t kControlReadRequest = 0x26;
inline constexpr std::uint8_t kControlReadRelease = 0x2C;

// The parallel-port fingerprint scanner: its detection test, its programming sequence, its frame
// stream and the decoding of a frame into a 360 x 292 gray picture. One per capture dialog; the
// port belongs to it. Every operation runs on one thread at a time (the capture thread while a
// live view runs, else the dialog's).
class CCompaqScanner {
public:
    // port null: no scanner can be reached (detection fails, reads fail).
    explicit CCompaqScanner(std::unique_ptr<IParallelPort> port);

    // 256 times: control 0x26, status bit 7 must be 0; control 0x2C, status bit 7 must be 1.
    bool Detect();
    // Plays the five tables with the brightness byte sent twice and the contrast code twice
    // between them: P0, b, P1, b, P2, a, P3, a, P4.
    void Program(std::uint8_t contrastCode, std::uint8_t brightnessByte);
    // Reads the stream until `frames` frames are complete. False when no frame starts within
    // `sizeLimit` bytes (the buffer is then empty) or a frame does not end within `sizeLimit`
    // bytes of the previous limit (the buffer keeps what was read).
    bool ReadFrames(std::int32_t frames, std::size_t sizeLimit, std::size_t growth);
    // When the last read was found 4 bits out of step: shifts the buffer back into step from
    // byte start - 1 on (its last byte stays as it was).
    void Realign(std::size_t start);
    // Decodes the buffer from `start` into the working image (360 x 292); the image holds the
    // last frame of the buffer. Always true.
    bool Decode(std::size_t start);

    // The geometric correction of an inverted frame: taper, stretch to 360 x 364, column shift.
    static void Correct(CGIA& image);

    CGIA& Image() { return m_image; }
    const CGIA& Image() const { return m_image; }
    const std::vector<std::uint8_t>& StreamBuffer() const { return m_stream; }
    bool ShiftedStream() const { return m_shiftedStream; }
    IParallelPort* Port() { return m_port.get(); }

private:
    void WriteControl(std::uint8_t value);
    std::uint8_t ReadStatus();
    std::uint8_t ReadStreamByte();
    void PlayLineStates(const std::uint8_t* states, std::size_t count);
    void SendByte(std::uint8_t value);

    std::unique_ptr<IParallelPort> m_port;
    CGIA m_image;
    std::vector<std::uint8_t> m_stream;
    bool m_shiftedStream = false;
};
