#include "search/TonePlayer.h"

#include "search/AlsaPcm.h"
#include "search/SquareWave.h"

#include <linux/input.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <cmath>
#include <thread>

namespace {

constexpr double kBaseFrequency = 400.0;
constexpr double kNotesPerOctave = 12.0;
// The longest tone a caller may ask for: a wrong argument must not freeze the program.
constexpr std::int32_t kLongestToneMs = 5000;
constexpr std::int32_t kSampleRate = 48000;
constexpr const char* kBeeperDevices[] = {
    "/dev/input/by-path/platform-pcspkr-event-spkr",
    "/dev/input/by-path/platform-pcspkr-event",
};

bool SendTone(int fd, std::int32_t frequency)
{
    input_event event{};
    event.type = EV_SND;
    event.code = SND_TONE;
    event.value = frequency;
    return write(fd, &event, sizeof event) == ssize_t(sizeof event);
}

// An event device that can sound tones; any other file (another input device, a plain file) is
// not the speaker, however writable.
int OpenBeeper(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    unsigned long sounds = 0;
    if (ioctl(fd, EVIOCGBIT(EV_SND, sizeof sounds), &sounds) < 0 || (sounds & (1UL << SND_TONE)) == 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::int32_t ToneFrequency(std::int32_t note)
{
    const double frequency = kBaseFrequency * std::pow(2.0, double(note) / kNotesPerOctave);
    // Notes far above hearing stop at the largest count rather than overflow.
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    return frequency >= double(kHighest) ? kHighest : std::int32_t(frequency);
}

CSpeakerTonePlayer::CSpeakerTonePlayer(std::string beeper, std::string pcm) : m_pcm(std::move(pcm))
{
    if (!beeper.empty()) {
        m_fd = OpenBeeper(beeper);
        m_beeper = beeper;
    } else {
        for (const char* path : kBeeperDevices) {
            m_fd = OpenBeeper(path);
            if (m_fd >= 0) {
                m_beeper = path;
                break;
            }
        }
    }
    if (m_fd >= 0)
        m_output = ToneOutput::Beeper;
    else if (!m_pcm.empty() && CanOpenAlsaPcm(m_pcm))
        m_output = ToneOutput::Alsa;
}

CSpeakerTonePlayer::~CSpeakerTonePlayer()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::string CSpeakerTonePlayer::OutputName() const
{
    switch (m_output) {
    case ToneOutput::Beeper: return "beeper " + m_beeper;
    case ToneOutput::Alsa: return "alsa " + m_pcm;
    case ToneOutput::Silent: break;
    }
    return "silent";
}

void CSpeakerTonePlayer::Sound(std::int32_t frequency, std::int32_t milliseconds)
{
    switch (m_output) {
    case ToneOutput::Beeper:
        if (SendTone(m_fd, frequency)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
            SendTone(m_fd, 0);
        }
        break;
    case ToneOutput::Alsa:
        PlayAlsaSamples(m_pcm, SquareWave(frequency, milliseconds, kSampleRate), kSampleRate);
        break;
    case ToneOutput::Silent: break;
    }
}

void CSpeakerTonePlayer::PlayTone(std::int32_t note, std::int32_t milliseconds)
{
    const std::int32_t duration = milliseconds < 0 ? 0 : (milliseconds > kLongestToneMs ? kLongestToneMs : milliseconds);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(duration);
    if (duration > 0)
        Sound(ToneFrequency(note), duration);
    // Whatever the output did (a sound card that drained early, a failed write, silence), the
    // caller is held for the tone's length.
    std::this_thread::sleep_until(end);
}
