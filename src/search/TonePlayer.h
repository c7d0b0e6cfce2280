#pragma once

#include <cstdint>
#include <string>

// The beep that tells the operator an outcome from a distance. PlayTone returns after the tone
// has ended: the caller's thread is busy for its duration, as the operator is used to.
class ITonePlayer {
public:
    virtual ~ITonePlayer() = default;
    virtual void PlayTone(std::int32_t note, std::int32_t milliseconds) = 0;
};

// Frequency of a note: 400 Hz × 2^(note / 12), cut to whole hertz.
std::int32_t ToneFrequency(std::int32_t note);

// The PC speaker through the kernel's evdev beeper (SND_TONE) when the machine has one and the
// user may write it; otherwise the tone's time passes in silence.
class CSpeakerTonePlayer final : public ITonePlayer {
public:
    // The event device of the beeper; empty: the usual places are searched.
    explicit CSpeakerTonePlayer(std::string device = {});
    ~CSpeakerTonePlayer() override;
    CSpeakerTonePlayer(const CSpeakerTonePlayer&) = delete;
    CSpeakerTonePlayer& operator=(const CSpeakerTonePlayer&) = delete;

    void PlayTone(std::int32_t note, std::int32_t milliseconds) override;
    bool HasSpeaker() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
