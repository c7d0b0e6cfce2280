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

// Where the tones go.
enum class ToneOutput {
    Beeper, // the PC speaker through the kernel's evdev beeper (SND_TONE)
    Alsa,   // a generated square wave through an ALSA playback device
    Silent, // neither is available: the tone's time passes in silence
};

// The PC speaker when the machine has one and the user may write it; else the sound card;
// else silence. The output is chosen once, when the player is made.
class CSpeakerTonePlayer final : public ITonePlayer {
public:
    static constexpr const char* kDefaultPcm = "default";

    // `beeper`: the beeper's event device; empty: the usual places are searched. `pcm`: the ALSA
    // device tried when there is no beeper.
    explicit CSpeakerTonePlayer(std::string beeper = {}, std::string pcm = kDefaultPcm);
    ~CSpeakerTonePlayer() override;
    CSpeakerTonePlayer(const CSpeakerTonePlayer&) = delete;
    CSpeakerTonePlayer& operator=(const CSpeakerTonePlayer&) = delete;

    void PlayTone(std::int32_t note, std::int32_t milliseconds) override;

    ToneOutput Output() const { return m_output; }
    // The output for people: "beeper /dev/input/...", "alsa default" or "silent".
    std::string OutputName() const;

private:
    void Sound(std::int32_t frequency, std::int32_t milliseconds);

    ToneOutput m_output = ToneOutput::Silent;
    int m_fd = -1;
    std::string m_beeper;
    std::string m_pcm;
};
