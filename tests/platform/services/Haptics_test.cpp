/*
 * Checks where taps go: to the one current backend, nowhere without one, and into the error log
 * when the backend throws. A HapticsRecorder is the current backend while it lives, and SetBackend
 * returns the one it displaces, which a test must put back because the setting outlasts it.
 */
#include "platform/services/Haptics.hpp"

#include "platform/core/Log.hpp"
#include "platform/services/HapticsRecorder.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Engine;

TEST(Haptics, ARecorderKeepsTapsInOrderAndRestoresThePreviousBackend)
{
    HapticsRecorder outer;
    Haptics::MediumImpact();
    {
        // The inner recorder takes the two light taps alone. Once it is gone, the next medium tap
        // reaches the outer one, which ends with two medium and no light.
        HapticsRecorder inner;
        Haptics::LightImpact();
        Haptics::LightImpact();
        EXPECT_EQ(inner.Impacts(), (std::vector<HapticImpact>{HapticImpact::Light, HapticImpact::Light}));
    }
    Haptics::MediumImpact();
    EXPECT_EQ(outer.Impacts(), (std::vector<HapticImpact>{HapticImpact::Medium, HapticImpact::Medium}));
    EXPECT_EQ(outer.Count(HapticImpact::Light), 0);
    outer.Clear();
    EXPECT_TRUE(outer.Impacts().empty());
}

TEST(Haptics, WithoutABackendTapsGoNowhere)
{
    const auto previous = Haptics::SetBackend(nullptr);
    LogCapture log;
    Haptics::LightImpact();
    Haptics::MediumImpact();
    EXPECT_TRUE(log.Lines().empty());
    Haptics::SetBackend(previous);
}

TEST(Haptics, AFailingBackendIsReportedAndTheGameGoesOn)
{
    struct Broken : HapticsBackend {
        void Play(HapticImpact) override { throw std::runtime_error("no motor"); }
    };
    const auto previous = Haptics::SetBackend(std::make_shared<Broken>());
    LogCapture log;
    EXPECT_NO_THROW(Haptics::MediumImpact());
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Haptics: the tap failed: no motor"});
    Haptics::SetBackend(previous);
}
