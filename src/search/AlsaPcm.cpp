#include "search/AlsaPcm.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

namespace {

constexpr const char* kAlsaLibrary = "libasound.so.2";
constexpr unsigned int kMonoChannels = 1;
constexpr int kAllowResampling = 1;
// The device's buffer: short, so the tone ends close to when the call returns.
constexpr unsigned int kLatencyMicroseconds = 50000;
constexpr int kQuietRecovery = 1;

// The entry points used, typed by the library's own declarations.
struct AlsaLibrary {
    decltype(&::snd_pcm_open) open = nullptr;
    decltype(&::snd_pcm_nonblock) nonblock = nullptr;
    decltype(&::snd_pcm_set_params) setParams = nullptr;
    decltype(&::snd_pcm_writei) writei = nullptr;
    decltype(&::snd_pcm_recover) recover = nullptr;
    decltype(&::snd_pcm_drain) drain = nullptr;
    decltype(&::snd_pcm_close) close = nullptr;
    decltype(&::snd_lib_error_set_handler) setErrorHandler = nullptr;

    bool Loaded() const
    {
        return open && nonblock && setParams && writei && recover && drain && close && setErrorHandler;
    }
};

// The library reports missing cards and unknown devices on stderr by default; the caller learns
// of them from the results, and the operator must not see library chatter.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...)
{
}

template <typename Function>
void Bind(void* library, const char* name, Function& entry)
{
    entry = reinterpret_cast<Function>(dlsym(library, name));
}

AlsaLibrary LoadAlsa()
{
    AlsaLibrary alsa;
    // Never closed: the library keeps its parsed configuration for the whole run.
    void* library = dlopen(kAlsaLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return alsa;
    Bind(library, "snd_pcm_open", alsa.open);
    Bind(library, "snd_pcm_nonblock", alsa.nonblock);
    Bind(library, "snd_pcm_set_params", alsa.setParams);
    Bind(library, "snd_pcm_writei", alsa.writei);
    Bind(library, "snd_pcm_recover", alsa.recover);
    Bind(library, "snd_pcm_drain", alsa.drain);
    Bind(library, "snd_pcm_close", alsa.close);
    Bind(library, "snd_lib_error_set_handler", alsa.setErrorHandler);
    if (!alsa.Loaded())
        return AlsaLibrary{};
    alsa.setErrorHandler(IgnoreAlsaMessage);
    return alsa;
}

const AlsaLibrary& Alsa()
{
    static const AlsaLibrary alsa = LoadAlsa();
    return alsa;
}

// Opened without waiting for a device another program holds; blocking from then on, so writes
// and the drain wait for the sound card.
snd_pcm_t* OpenPlayback(const AlsaLibrary& alsa, const std::string& device)
{
    snd_pcm_t* pcm = nullptr;
    if (alsa.open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    if (alsa.nonblock(pcm, 0) < 0) {
        alsa.close(pcm);
        return nullptr;
    }
    return pcm;
}

bool WriteAll(const AlsaLibrary& alsa, snd_pcm_t* pcm, std::span<const std::int16_t> samples)
{
    while (!samples.empty()) {
        snd_pcm_sframes_t written = alsa.writei(pcm, samples.data(), samples.size());
        if (written < 0)
            written = alsa.recover(pcm, static_cast<int>(written), kQuietRecovery);
        if (written < 0)
            return false;
        samples = samples.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool CanOpenAlsaPcm(const std::string& device)
{
    const AlsaLibrary& alsa = Alsa();
    if (!alsa.Loaded())
        return false;
    snd_pcm_t* pcm = OpenPlayback(alsa, device);
    if (pcm == nullptr)
        return false;
    alsa.close(pcm);
    return true;
}

bool PlayAlsaSamples(const std::string& device, std::span<const std::int16_t> samples, std::int32_t rate)
{
    const AlsaLibrary& alsa = Alsa();
    if (!alsa.Loaded() || rate <= 0)
        return false;
    snd_pcm_t* pcm = OpenPlayback(alsa, device);
    if (pcm == nullptr)
        return false;
    const bool played = alsa.setParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, kMonoChannels,
                                       static_cast<unsigned int>(rate), kAllowResampling, kLatencyMicroseconds) >= 0
                        && WriteAll(alsa, pcm, samples) && alsa.drain(pcm) >= 0;
    alsa.close(pcm);
    return played;
}
