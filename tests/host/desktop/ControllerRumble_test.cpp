// Haptic taps reach a connected game controller's motors through the desktop host, here a virtual
// controller SDL makes, which records what its motors are asked to do.
#include "host/desktop/ControllerRumble.hpp"

#include "OffscreenFixture.hpp"
#include "platform/services/Haptics.hpp"
#include "platform/services/HapticsRecorder.hpp"

#include <SDL2/SDL.h>

#include <utility>
#include <vector>

using namespace Engine;

namespace {

// SDL holds a pointer to the fixture while the virtual controller is attached, so TearDown
// detaches it before the list of pulses is destroyed.
class ControllerRumbleTest : public OffscreenTest {
protected:
    void TearDown() override
    {
        // The index is negative when nothing was attached or the test has already detached the
        // controller itself.
        if (device >= 0) {
            SDL_JoystickDetachVirtual(device);
        }
    }

    /// A virtual game controller with motors; false (the test skips) where SDL has no virtual joysticks.
    bool Connect()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        desc.userdata = this;
        // SDL takes a plain C function, so the lambda captures nothing and gets the fixture back
        // through userdata. Returning 0 reports success.
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<ControllerRumbleTest*>(self)->pulses.emplace_back(low, high);
            return 0;
        };
        device = SDL_JoystickAttachVirtualEx(&desc);
        if (device < 0) {
            return false;
        }
        // The host hears of the arrival in its next frame.
        host->Run(runtime, [] { return false; });
        return true;
    }

    // Drops the stop calls and keeps the order, so a medium tap, a stop and a light tap leave two
    // entries whenever the stop arrives.
    std::vector<std::pair<Uint16, Uint16>> Motors() const
    {
        std::vector<std::pair<Uint16, Uint16>> on;
        for (const auto& pulse : pulses) {
            // SDL stops the motors with a call of its own when a pulse is over.
            if (pulse.first != 0 || pulse.second != 0) {
                on.push_back(pulse);
            }
        }
        return on;
    }

    int device = -1;
    std::vector<std::pair<Uint16, Uint16>> pulses;
};

TEST_F(ControllerRumbleTest, AMediumTapIsALongerStrongerPulseThanALightOne)
{
    const ControllerRumble::Pulse light = ControllerRumble::PulseFor(HapticImpact::Light);
    const ControllerRumble::Pulse medium = ControllerRumble::PulseFor(HapticImpact::Medium);
    EXPECT_GT(medium.milliseconds, light.milliseconds);
    EXPECT_GT(medium.lowFrequency, light.lowFrequency);
    EXPECT_GT(medium.highFrequency, light.highFrequency);
    // One motor is enough for the light tap to be felt, so only the sum has to be above zero.
    EXPECT_GT(light.lowFrequency + light.highFrequency, 0);
}

TEST_F(ControllerRumbleTest, TapsRumbleAConnectedController)
{
    if (!Connect()) {
        GTEST_SKIP() << "no virtual joysticks here: " << SDL_GetError();
    }
    EXPECT_EQ(host->ControllerCount(), 1);
    Haptics::MediumImpact();
    Haptics::LightImpact();
    const ControllerRumble::Pulse medium = ControllerRumble::PulseFor(HapticImpact::Medium);
    const ControllerRumble::Pulse light = ControllerRumble::PulseFor(HapticImpact::Light);
    // Both taps must arrive in the order they were made, with the strengths PulseFor gives, even
    // though the second follows at once.
    EXPECT_EQ(Motors(), (std::vector<std::pair<Uint16, Uint16>>{{medium.lowFrequency, medium.highFrequency},
                                                                {light.lowFrequency, light.highFrequency}}));

    SDL_JoystickDetachVirtual(device);
    // Marks the controller as gone, so TearDown does not detach it again.
    device = -1;
    // As with the arrival, the host learns of the removal by running a frame.
    host->Run(runtime, [] { return false; });
    EXPECT_EQ(host->ControllerCount(), 0) << "a controller that goes is let go";
    // Cleared after that frame, so whatever the removal itself sent to the motors is not taken for
    // the tap's doing.
    pulses.clear();
    Haptics::MediumImpact();
    EXPECT_TRUE(pulses.empty());
}

TEST_F(ControllerRumbleTest, WithoutAControllerATapDoesNothingAndSaysNothing)
{
    EXPECT_EQ(host->ControllerCount(), 0);
    log.Clear();
    Haptics::MediumImpact();
    Haptics::LightImpact();
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// Uses no fixture, because the recorder must be installed before the host is made: the host takes
// over the taps as soon as it exists.
TEST(ControllerRumbleBackend, TheHostPutsBackTheBackendItFound)
{
    Runtime runtime;
    HapticsRecorder recorder;
    {
        // The inner scope destroys the host before the last tap, which must then reach the
        // recorder. That tap is the only one it counts, since the earlier one went to the host.
        std::unique_ptr<DesktopHost> host;
        try {
            host = std::make_unique<DesktopHost>(72, 128, "splitrail test", true);
        } catch (const DisplayError& error) {
            GTEST_SKIP() << "no offscreen GL 3.3 context here: " << error.what();
        }
        Haptics::MediumImpact();
        EXPECT_TRUE(recorder.Impacts().empty()) << "the controllers have the taps while the host lives";
    }
    Haptics::MediumImpact();
    EXPECT_EQ(recorder.Count(HapticImpact::Medium), 1);
}

} // namespace
