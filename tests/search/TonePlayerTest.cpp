#include "search/TonePlayer.h"

#include <gtest/gtest.h>

#include <chrono>

// The notes the program sounds and the frequencies the speaker must give for them.
TEST(TonePlayerTest, NotesGiveTheirFrequencies)
{
    const struct {
        std::int32_t note;
        std::int32_t hertz;
    } cases[] = {{0, 400}, {12, 800}, {12 + 12, 1600}, {15, 951}, {20, 1269}, {-12, 200}};
    for (const auto& c : cases)
        EXPECT_EQ(ToneFrequency(c.note), c.hertz) << "note " << c.note;
}

// Without a speaker the time still passes, and a wrong duration neither hangs nor throws.
TEST(TonePlayerTest, SilentPlayerKeepsTheDuration)
{
    CSpeakerTonePlayer player("/nonexistent/beeper");
    EXPECT_FALSE(player.HasSpeaker());
    const auto start = std::chrono::steady_clock::now();
    player.PlayTone(15, 30);
    player.PlayTone(15, -5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}
