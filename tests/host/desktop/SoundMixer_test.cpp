/*
 * Checks the mixer's arithmetic sample by sample, without an audio device. Each test starts a few
 * tiny clips as voices or loops, pulls a chosen number of samples and compares them with sums
 * worked out by hand. Mixing moves the playing positions on, so successive pulls in a test
 * continue where the last one stopped and their order matters.
 */
#include "host/desktop/SoundMixer.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

SoundClip Clip(std::vector<std::int16_t> samples)
{
    return {std::move(samples), 22050};
}

std::vector<std::int16_t> Mix(SoundMixer& mixer, std::size_t count)
{
    // Filled with a value that no test expects, so a sample the mixer leaves unwritten shows up.
    std::vector<std::int16_t> out(count, 12345);
    mixer.Mix(out);
    return out;
}

TEST(SoundMixer, SilenceWhenNothingPlays)
{
    SoundMixer mixer;
    EXPECT_EQ(Mix(mixer, 4), std::vector<std::int16_t>(4, 0));
}

TEST(SoundMixer, VoicesAddUpAndLeaveWhenTheirLastSampleIsOut)
{
    SoundMixer mixer;
    // Full gain, so the expected values are the plain sums of the clips.
    mixer.SetGain(1);
    const SoundClip a = Clip({100, 200, 300});
    const SoundClip b = Clip({10, 20, 30, 40, 50});
    mixer.Start(a);
    mixer.Start(b);
    EXPECT_EQ(Mix(mixer, 2), (std::vector<std::int16_t>{110, 220}));
    EXPECT_EQ(mixer.PlayingCount(), 2);
    // The rest of both, across the end of the shorter one.
    EXPECT_EQ(Mix(mixer, 2), (std::vector<std::int16_t>{330, 40}));
    EXPECT_EQ(mixer.PlayingCount(), 1);
    EXPECT_EQ(Mix(mixer, 3), (std::vector<std::int16_t>{50, 0, 0}));
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST(SoundMixer, LoudSumsAreHeldAtTheEndsOfTheRangeNotWrapped)
{
    SoundMixer mixer;
    mixer.SetGain(1);
    const SoundClip loud = Clip({30000, -30000});
    mixer.Start(loud);
    mixer.Start(loud);
    // The sums are 60000 and -60000, beyond 16 bits. The same clip started twice also counts as
    // two voices.
    EXPECT_EQ(Mix(mixer, 2), (std::vector<std::int16_t>{32767, -32768}));
}

TEST(SoundMixer, TheGainScalesEverySampleAndStaysWithinZeroAndOne)
{
    SoundMixer mixer;
    const SoundClip clip = Clip({1000, 1000, 1000});
    mixer.SetGain(0.5f);
    mixer.Start(clip);
    EXPECT_EQ(Mix(mixer, 1), std::vector<std::int16_t>{500});
    mixer.SetGain(3);
    // A gain of 3 is held at 1 and one of -1 at 0. Each pull takes one of the clip's three
    // samples, so the voice lasts through all the checks.
    EXPECT_EQ(Mix(mixer, 1), std::vector<std::int16_t>{1000});
    mixer.SetGain(-1);
    EXPECT_EQ(Mix(mixer, 1), std::vector<std::int16_t>{0});
}

TEST(SoundMixer, ANewVoiceBeyondTheLimitTakesThePlaceOfTheOldest)
{
    SoundMixer mixer;
    mixer.SetGain(1);
    const SoundClip oldest = Clip({1000, 1000});
    const SoundClip other = Clip({1, 1});
    mixer.Start(oldest);
    // Starts at 1 because the oldest clip already holds a voice.
    for (std::size_t i = 1; i < SoundMixer::MaxVoices; ++i) {
        mixer.Start(other);
    }
    EXPECT_EQ(mixer.PlayingCount(), static_cast<int>(SoundMixer::MaxVoices));
    mixer.Start(other);
    EXPECT_EQ(mixer.PlayingCount(), static_cast<int>(SoundMixer::MaxVoices));
    // Every voice now adds 1, so the sum equals their number. Had the oldest stayed, its 1000
    // would show.
    EXPECT_EQ(Mix(mixer, 1), std::vector<std::int16_t>{static_cast<std::int16_t>(SoundMixer::MaxVoices)});
}

TEST(SoundMixer, AnEmptyClipNeverTakesAVoice)
{
    SoundMixer mixer;
    const SoundClip empty = Clip({});
    mixer.Start(empty);
    EXPECT_EQ(mixer.PlayingCount(), 0);
}

TEST(SoundMixer, APitchOfTwoPlaysEverySecondSampleAndAHalfTheStepsBetween)
{
    SoundMixer mixer;
    mixer.SetGain(1);
    const SoundClip clip = Clip({0, 100, 200, 300, 400, 500});
    mixer.Start(clip, 2);
    // The positions read are 0, 2 and 4. The next would be 6, past the end, so the voice is gone.
    EXPECT_EQ(Mix(mixer, 3), (std::vector<std::int16_t>{0, 200, 400}));
    EXPECT_EQ(mixer.PlayingCount(), 0);
    mixer.Start(clip, 0.5f);
    // The positions are 0, 0.5, 1 and 1.5, and one between two samples takes their blend: halfway
    // from 100 to 200 is 150.
    EXPECT_EQ(Mix(mixer, 4), (std::vector<std::int16_t>{0, 50, 100, 150}));
}

TEST(SoundMixer, ALoopWrapsAtItsVolumeAndEachChannelFollowsItsOwnGain)
{
    SoundMixer mixer;
    mixer.SetGain(1);
    const SoundClip slide = Clip({1000, 2000});
    const SoundClip music = Clip({100});
    ASSERT_TRUE(mixer.SetLoop(slide, SoundChannel::Effects, 0.5f));
    ASSERT_TRUE(mixer.SetLoop(music, SoundChannel::Music, 1));
    // The slide at half volume gives 500, 1000 and 500 again after wrapping, and the music adds
    // 100 to each.
    EXPECT_EQ(Mix(mixer, 3), (std::vector<std::int16_t>{600, 1100, 600}));
    mixer.SetChannelGains(1, 0);
    // The slide goes on from where the last pull ended, at its second sample: 2000 at half volume.
    EXPECT_EQ(Mix(mixer, 1), (std::vector<std::int16_t>{1000})) << "no music";
    mixer.SetChannelGains(0, 1);
    EXPECT_EQ(Mix(mixer, 1), (std::vector<std::int16_t>{100})) << "no effects";
    EXPECT_TRUE(mixer.SetLoop(slide, SoundChannel::Effects, 0)) << "the same loop, silenced";
    // A loop at volume 0 still holds its place until it is stopped.
    EXPECT_EQ(mixer.LoopCount(), 2);
    mixer.StopLoop(slide);
    // Stopping a loop that no longer runs does nothing, and the music stays.
    mixer.StopLoop(slide);
    EXPECT_EQ(mixer.LoopCount(), 1);
}

TEST(SoundMixer, LoopsBeyondTheLimitAreRefused)
{
    SoundMixer mixer;
    // The clips are equal in content but separate objects, and each gets its own loop, so loops
    // are told apart by object and not by samples.
    std::vector<SoundClip> clips(SoundMixer::MaxLoops + 1, Clip({1}));
    for (std::size_t i = 0; i < SoundMixer::MaxLoops; ++i) {
        EXPECT_TRUE(mixer.SetLoop(clips[i], SoundChannel::Effects, 1));
    }
    EXPECT_FALSE(mixer.SetLoop(clips.back(), SoundChannel::Effects, 1));
    EXPECT_EQ(mixer.LoopCount(), static_cast<int>(SoundMixer::MaxLoops));
}

} // namespace
