/*
 * Checks that sounds reach the current backend by name, in order and with their frame number, and
 * that a missing or throwing backend does not stop the caller. Recorders nest: the newest one
 * receives the sounds until it is destroyed. The Runtime supplies the frames that the recorded
 * numbers count.
 */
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
        void Play(std::string_view) override { throw std::runtime_error("device gone"); }
    };
    const auto previous = Sound::SetBackend(std::make_shared<Broken>());
    LogCapture log;
    EXPECT_NO_THROW(Sound::Play("Loss"));
    // The message quotes the sound's name before the exception's text.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Sound: 'Loss' failed to play: device gone"});
    Sound::SetBackend(previous);
}
