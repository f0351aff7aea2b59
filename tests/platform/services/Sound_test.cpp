#include "platform/services/Sound.hpp"

#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"
#include "platform/services/SoundRecorder.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Engine;

TEST(Sound, ARecorderKeepsSoundsInOrderWithTheirFrameAndRestoresThePreviousBackend)
{
    Runtime runtime;
    SoundRecorder outer;
    Sound::Play("Start");
    {
        SoundRecorder inner;
        // These two frames separate Start from the later sounds, which is why Win is recorded 2
        // frames after Start in the outer recorder.
        runtime.RunFrames(2);
        Sound::Play("GatePassed");
        Sound::Play("GatePassed");
        EXPECT_EQ(inner.Names(), (std::vector<std::string>{"GatePassed", "GatePassed"}));
        EXPECT_EQ(inner.Sounds()[0].frame, Time::FrameCount());
    }
    Sound::Play("Win");
    EXPECT_EQ(outer.Names(), (std::vector<std::string>{"Start", "Win"}));
    EXPECT_EQ(outer.Sounds()[1].frame - outer.Sounds()[0].frame, 2);
    outer.Clear();
    EXPECT_TRUE(outer.Sounds().empty());
}

TEST(Sound, WithoutABackendNothingPlaysAndNothingIsSaid)
{
    const auto previous = Sound::SetBackend(nullptr);
    LogCapture log;
    Sound::Play("Win");
    EXPECT_TRUE(log.Lines().empty());
    Sound::SetBackend(previous);
}

TEST(Sound, AFailingBackendIsReportedAndTheGameGoesOn)
{
    struct Broken : SoundBackend {
        void Play(std::string_view, float) override { throw std::runtime_error("device gone"); }
        void SetLoop(std::string_view, SoundChannel, float) override
        {
            throw std::runtime_error("device gone");
        }
        void StopLoop(std::string_view) override {}
        void SetGains(float, float) override {}
    };
    const auto previous = Sound::SetBackend(std::make_shared<Broken>());
    LogCapture log;
    EXPECT_NO_THROW(Sound::Play("Loss"));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Sound: 'Loss' failed to play: device gone"});
    Sound::SetBackend(previous);
}

TEST(Sound, VolumesAndMuteReachTheBackendAsGainsAlsoOneInstalledLater)
{
    struct Reset {
        ~Reset()
        {
            Sound::SetMuted(false);
            Sound::SetVolume(SoundChannel::Effects, 1);
            Sound::SetVolume(SoundChannel::Music, 1);
        }
    } reset;
    Sound::SetVolume(SoundChannel::Effects, 0.5f);
    Sound::SetVolume(SoundChannel::Music, 2.0f);
    EXPECT_EQ(Sound::Volume(SoundChannel::Music), 1.0f) << "held within 0 and 1";
    SoundRecorder recorder;
    EXPECT_EQ(recorder.EffectsGain(), 0.5f) << "a new backend starts with the volumes";
    EXPECT_EQ(recorder.MusicGain(), 1.0f);
    Sound::SetMuted(true);
    EXPECT_EQ(recorder.EffectsGain(), 0.0f);
    EXPECT_EQ(recorder.MusicGain(), 0.0f);
    Sound::SetVolume(SoundChannel::Music, 0.25f);
    EXPECT_EQ(recorder.MusicGain(), 0.0f) << "a volume changed while muted stays silent";
    Sound::SetMuted(false);
    EXPECT_EQ(recorder.EffectsGain(), 0.5f);
    EXPECT_EQ(recorder.MusicGain(), 0.25f);
}

TEST(Sound, LoopsStartOnceFollowTheirVolumeAndStop)
{
    SoundRecorder recorder;
    Sound::SetLoop("RailSlide", SoundChannel::Effects, 0.3f);
    Sound::SetLoop("RailSlide", SoundChannel::Effects, 1.7f);
    EXPECT_EQ(recorder.LoopVolume("RailSlide"), 1.0f);
    Sound::StopLoop("RailSlide");
    EXPECT_FALSE(recorder.LoopVolume("RailSlide"));
    Sound::Play("GatePassed", 9.0f);
    EXPECT_EQ(recorder.Sounds().at(0).pitch, 4.0f) << "pitches are held within two octaves";
}
