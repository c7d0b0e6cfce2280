#include "search/TonePlayer.h"

#include <linux/input.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr double kBaseFrequency = 400.0;
constexpr double kNotesPerOctave = 12.0;
// The longest tone a caller may ask for: a wrong argument must not freeze the program.
constexpr std::int32_t kLongestToneMs = 5000;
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

} // namespace

std::int32_t ToneFrequency(std::int32_t note)
{
    return std::int32_t(kBaseFrequency * std::pow(2.0, double(note) / kNotesPerOctave));
}

CSpeakerTonePlayer::CSpeakerTonePlayer(std::string device)
{
    if (!device.empty()) {
        m_fd = open(device.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        return;
    }
    for (const char* path : kBeeperDevices) {
        m_fd = open(path, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (m_fd >= 0)
            return;
    }
}

CSpeakerTonePlayer::~CSpeakerTonePlayer()
{
    if (m_fd >= 0)
        close(m_fd);
}

void CSpeakerTonePlayer::PlayTone(std::int32_t note, std::int32_t milliseconds)
{
    const std::int32_t duration = milliseconds < 0 ? 0 : (milliseconds > kLongestToneMs ? kLongestToneMs : milliseconds);
    const bool sounding = m_fd >= 0 && SendTone(m_fd, ToneFrequency(note));
    std::this_thread::sleep_for(std::chrono::milliseconds(duration));
    if (sounding)
        SendTone(m_fd, 0);
}
