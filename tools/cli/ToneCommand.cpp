#include "Commands.h"

#include "search/TonePlayer.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr std::int32_t kDefaultNote = 15;
constexpr std::int32_t kDefaultMs = 300;
constexpr std::int32_t kLongestMs = 5000;

bool ParseWhole(const std::string& text, std::int32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

int RunToneCommand(const CommandArgs& args)
{
    std::int32_t note = kDefaultNote;
    std::int32_t ms = kDefaultMs;
    const bool fits = args.size() <= 2 && (args.empty() || ParseWhole(args[0], note))
                      && (args.size() < 2 || ParseWhole(args[1], ms)) && ms >= 0 && ms <= kLongestMs;
    if (!fits) {
        std::fprintf(stderr, "usage: lorvane-cli tone [NOTE [MS]]   (MS from 0 to %d)\n", kLongestMs);
        return 2;
    }
    CSpeakerTonePlayer player;
    player.PlayTone(note, ms);
    std::printf("tone: %s, %d Hz, %d ms\n", player.OutputName().c_str(), ToneFrequency(note), ms);
    return 0;
}
