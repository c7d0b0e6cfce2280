#include "search/AlsaPcm.h"
#include "search/SquareWave.h"
#include "search/TonePlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace {

// ALSA's device that takes every sample and plays none: the sound path without a sound card.
constexpr const char* kNullPcm = "null";
constexpr const char* kMissingPcm = "no_such_pcm_device";
constexpr const char* kMissingBeeper = "/nonexistent/beeper";

// The lengths of the runs of equal samples, in order.
std::vector<std::size_t> Runs(const std::vector<std::int16_t>& samples)
{
    std::vector<std::size_t> runs;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i == 0 || samples[i] != samples[i - 1])
            runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

template <typename Play>
std::chrono::milliseconds Timed(Play play)
{
    const auto start = std::chrono::steady_clock::now();
    play();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

} // namespace

// The notes the program sounds and the frequencies the speaker must give for them.
TEST(TonePlayerTest, NotesGiveTheirFrequencies)
{
    const struct {
        std::int32_t note;
        std::int32_t hertz;
    } cases[] = {{0, 400},  {12, 800},   {12 + 12, 1600}, {15, 951}, {20, 1269}, {-12, 200},
                 {-2000, 0}, {2000, std::numeric_limits<std::int32_t>::max()}};
    for (const auto& c : cases)
        EXPECT_EQ(ToneFrequency(c.note), c.hertz) << "note " << c.note;
}

// Half periods of a frequency that divides the rate are all equal and start high; the length
// is the duration's share of the rate; every sample is at full amplitude one way or the other.
TEST(SquareWaveTest, EvenPeriodsAtFullAmplitude)
{
    const std::vector<std::int16_t> wave = SquareWave(1000, 10, 48000);
    ASSERT_EQ(wave.size(), 480u);
    EXPECT_EQ(wave.front(), kToneAmplitude);
    for (std::int16_t s : wave)
        ASSERT_TRUE(s == kToneAmplitude || s == -kToneAmplitude) << s;
    EXPECT_EQ(Runs(wave), std::vector<std::size_t>(20, 24));
}

// A frequency that does not divide the rate keeps its count over a second: no drift, and half
// periods differ by one sample at most.
TEST(SquareWaveTest, UnevenFrequencyKeepsItsCount)
{
    const std::vector<std::int16_t> wave = SquareWave(951, 1000, 48000);
    ASSERT_EQ(wave.size(), 48000u);
    const std::vector<std::size_t> runs = Runs(wave);
    EXPECT_EQ(runs.size(), 2u * 951);
    for (std::size_t run : runs)
        ASSERT_TRUE(run == 25 || run == 26) << run;
}

// What the rate cannot carry is silence of the asked length; no length or rate gives nothing.
TEST(SquareWaveTest, EdgesOfTheArguments)
{
    const struct {
        std::int32_t frequency, ms, rate;
        std::size_t size;
        bool silent;
    } cases[] = {
        {0, 10, 8000, 80, true},     {-5, 10, 8000, 80, true}, {4001, 10, 8000, 80, true},
        {4000, 10, 8000, 80, false}, {951, 0, 48000, 0, true}, {951, -3, 48000, 0, true},
        {951, 10, 0, 0, true},       {951, 5000, 48000, 240000, false},
    };
    for (const auto& c : cases) {
        const std::vector<std::int16_t> wave = SquareWave(c.frequency, c.ms, c.rate);
        EXPECT_EQ(wave.size(), c.size) << c.frequency << " Hz " << c.ms << " ms at " << c.rate;
        const bool silent = std::all_of(wave.begin(), wave.end(), [](std::int16_t s) { return s == 0; });
        EXPECT_EQ(silent, c.silent) << c.frequency << " Hz " << c.ms << " ms at " << c.rate;
    }
}

TEST(AlsaPcmTest, PlaysOnTheNullDeviceOnly)
{
    const std::vector<std::int16_t> wave = SquareWave(951, 50, 48000);
    EXPECT_TRUE(CanOpenAlsaPcm(kNullPcm));
    EXPECT_TRUE(PlayAlsaSamples(kNullPcm, wave, 48000));
    EXPECT_TRUE(PlayAlsaSamples(kNullPcm, {}, 48000));
    EXPECT_FALSE(CanOpenAlsaPcm(kMissingPcm));
    EXPECT_FALSE(PlayAlsaSamples(kMissingPcm, wave, 48000));
    EXPECT_FALSE(PlayAlsaSamples(kNullPcm, wave, 0));
}

// The speaker first, then the sound card, then silence; a writable file that is not a beeper is
// not taken for one.
TEST(TonePlayerTest, ChoosesTheFirstOutputThatWorks)
{
    const std::filesystem::path plain = std::filesystem::temp_directory_path() / "lorvane-tone-not-a-beeper";
    std::FILE* file = std::fopen(plain.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    const struct {
        std::string beeper, pcm;
        ToneOutput output;
        std::string name;
    } cases[] = {
        {kMissingBeeper, kNullPcm, ToneOutput::Alsa, "alsa null"},
        {kMissingBeeper, kMissingPcm, ToneOutput::Silent, "silent"},
        {kMissingBeeper, "", ToneOutput::Silent, "silent"},
        {plain.string(), kMissingPcm, ToneOutput::Silent, "silent"},
        {plain.string(), kNullPcm, ToneOutput::Alsa, "alsa null"},
    };
    for (const auto& c : cases) {
        CSpeakerTonePlayer player(c.beeper, c.pcm);
        EXPECT_EQ(player.Output(), c.output) << c.beeper << " " << c.pcm;
        EXPECT_EQ(player.OutputName(), c.name) << c.beeper << " " << c.pcm;
    }
    std::filesystem::remove(plain);
}

// Every output holds the caller for the tone's length; a wrong duration neither hangs nor throws.
TEST(TonePlayerTest, EveryOutputKeepsTheDuration)
{
    for (const char* pcm : {kNullPcm, kMissingPcm}) {
        CSpeakerTonePlayer player(kMissingBeeper, pcm);
        EXPECT_GE(Timed([&] { player.PlayTone(15, 60); }), std::chrono::milliseconds(60)) << pcm;
        EXPECT_LT(Timed([&] { player.PlayTone(15, -5); }), std::chrono::milliseconds(1000)) << pcm;
        EXPECT_LT(Timed([&] { player.PlayTone(std::numeric_limits<std::int32_t>::max(), 0); }),
                  std::chrono::milliseconds(1000))
            << pcm;
    }
}
