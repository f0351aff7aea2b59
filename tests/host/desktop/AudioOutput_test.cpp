// The shipped sound effects load, files of other formats are converted or refused, and the desktop host
// plays through SDL's audio device (its silent "dummy" driver here).
#include "host/desktop/AudioOutput.hpp"

#include "OffscreenFixture.hpp"
#include "game/SoundCue.hpp"
#include "host/desktop/SoundClip.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/SoundRecorder.hpp"
#include "platform/storage/Resources.hpp"
#include "support/TempDir.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>

using namespace Engine;

namespace {

const std::filesystem::path Sounds = SPLITRAIL_SOURCE_DIR "/assets/sounds";

/// A PCM WAV file of 16-bit samples, channels interleaved.
void WriteWav(const std::filesystem::path& file, int rate, int channels,
              const std::vector<std::int16_t>& samples)
{
    // Binary mode matters because text mode may turn a byte of 10 into a line break pair on some
    // platforms, which would corrupt the samples.
    std::ofstream out(file, std::ios::binary);
    // Writes the low byte first, as RIFF files want, whatever the machine's own byte order: 22050
    // is 0x5622 and goes out as 22 56.
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    out << "RIFF";
    // The RIFF size leaves out its own field and the tag before it: 4 bytes for "WAVE", 24 for the
    // format chunk and 8 for the data chunk's header make 36, and the samples come on top.
    put(36 + data, 4);
    out << "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame of all channels: 44100 Hz stereo gives 176400 and 4.
    put(static_cast<std::uint32_t>(rate * channels * 2), 4);
    put(static_cast<std::uint32_t>(channels * 2), 2);
    put(16, 2);
    out << "data";
    put(data, 4);
    for (std::int16_t s : samples) {
        put(static_cast<std::uint16_t>(s), 2);
    }
}

TEST(SoundClip, EveryShippedSoundLoadsAsAShortAudibleClip)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Sounds)) {
        const std::optional<SoundClip> clip = LoadSoundClip(entry.path(), AudioOutput::SampleRate);
        // Fatal, because the clip is dereferenced in the checks that follow.
        ASSERT_TRUE(clip) << entry.path();
        EXPECT_GE(clip->Seconds(), 0.1f) << entry.path();
        // The music is the one long sound: a loop of a few bars.
        EXPECT_LE(clip->Seconds(), entry.path().stem() == "Music" ? 10.0f : 1.5f) << entry.path();
        const auto [low, high] = std::minmax_element(clip->samples.begin(), clip->samples.end());
        // The spread between the lowest and highest sample is worked out as int, so even 30000 and
        // -30000 give 60000 without overflow.
        EXPECT_GT(*high - *low, 8000) << entry.path() << " is close to silent";
        names.insert(entry.path().stem().string());
    }
    // Directories are listed in no fixed order, and the set sorts the names, so only a missing,
    // extra or renamed sound fails here.
    EXPECT_EQ(names, (std::set<std::string>{"GatePassed", "Loss", "Music", "RailSlide", "Start", "ThrownBack",
                                            "Whoosh", "Win"}));
}

TEST(SoundClip, EverySoundScene0PlaysIsShipped)
{
    Runtime runtime;
    Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
    // The scene list has to be loaded before scene 0 can be asked for by its index.
    ASSERT_TRUE(SceneManager::LoadSceneList());
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    const std::vector<SoundCue*> cues = runtime.ActiveScene().FindObjectsByType<SoundCue>();
    EXPECT_EQ(cues.size(), 4u);
    for (const SoundCue* cue : cues) {
        // A cue holds the bare name of its sound, and the file is that name plus ".wav".
        EXPECT_TRUE(std::filesystem::exists(Sounds / (cue->sound + ".wav"))) << cue->sound;
    }
}

TEST(SoundClip, OtherRatesAndChannelsAreConvertedToTheMixersFormat)
{
    TempDir dir;
    // A tenth of a second of stereo at twice the mixer's rate, both channels at the same level.
    std::vector<std::int16_t> stereo(2 * 4410, 8000);
    WriteWav(dir / "stereo.wav", 44100, 2, stereo);
    const std::optional<SoundClip> clip = LoadSoundClip(dir / "stereo.wav", 22050);
    ASSERT_TRUE(clip);
    // The 8820 interleaved values are 4410 frames, a tenth of a second at 44100 Hz. At 22050 Hz
    // that is about 2205 mono samples, and the tolerance allows some 110 more or fewer.
    EXPECT_NEAR(clip->Seconds(), 0.1f, 0.005f);
    // Two equal channels must average to 8000, since adding them up would give 16000. The sample
    // is taken from the middle, away from the edges of the conversion.
    EXPECT_NEAR(clip->samples[clip->samples.size() / 2], 8000, 100);
}

TEST(SoundClip, AFileThatIsNoSoundIsRefusedWithOneLineNamingIt)
{
    LogCapture log;
    TempDir dir;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(dir / "noise.wav") << "not a sound at all";
    // A well-formed header with no samples after it, which must be refused just like a damaged
    // file.
    WriteWav(dir / "empty.wav", 22050, 1, {});
    for (const char* name : {"noise.wav", "empty.wav", "missing.wav"}) {
        // Cleared for each file, so the count of one below belongs to that file alone.
        log.Clear();
        EXPECT_FALSE(LoadSoundClip(dir / name, 22050)) << name;
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_NE(errors[0].find((dir / name).string()), std::string::npos) << errors[0];
    }
}

class AudioOutputTest : public OffscreenTest {
protected:
    void SetUp() override
    {
        // The hint must be in place before a test opens the audio device, because SDL reads it
        // when it picks the driver.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        // A skip in the base SetUp returns only from that function. The line below still runs, but
        // the test body does not.
        OffscreenTest::SetUp();
        Resources::SetAssetsDirectory(SPLITRAIL_SOURCE_DIR "/assets");
    }
    // Hints belong to the whole process, so this one is taken back for the tests that run later.
    void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
};

TEST_F(AudioOutputTest, TheDeviceLoadsEverySoundAndTellsOfAMissingOneOnce)
{
    const std::shared_ptr<AudioOutput> output = AudioOutput::Open(Sounds);
    if (!output) {
        GTEST_SKIP() << "no audio driver here, not even the dummy one";
    }
    EXPECT_EQ(output->Names(), (std::vector<std::string>{"GatePassed", "Loss", "Music", "RailSlide", "Start",
                                                         "ThrownBack", "Whoosh", "Win"}));
    // Drops whatever was logged while the host and the device were opened, leaving only the lines
    // caused by the calls below.
    log.Clear();
    output->Play("Win", 1);
    output->Play("Fanfare", 1);
    // The second request for the missing sound comes by another route, as a loop, and still must
    // not log a second line.
    output->SetLoop("Fanfare", SoundChannel::Music, 1);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Audio: no sound 'Fanfare' (sounds/Fanfare.wav)"});
    output->SetLoop("Music", SoundChannel::Music, 0.5f);
    // Setting a loop that already runs changes its volume and adds no second one, so the count
    // stays at 1.
    output->SetLoop("Music", SoundChannel::Music, 0.7f);
    EXPECT_EQ(output->LoopCount(), 1);
    output->StopLoop("Music");
    EXPECT_EQ(output->LoopCount(), 0);
}

TEST_F(AudioOutputTest, TheHostPlaysTheGamesSoundsOnlyOnceAskedAndPutsBackTheBackendItFound)
{
    SoundRecorder recorder;
    Sound::Play("Start");
    EXPECT_EQ(recorder.Names().size(), 1u) << "a host that was not asked plays nothing";
    if (!host->EnableSound()) {
        GTEST_SKIP() << "no audio driver here, not even the dummy one";
    }
    EXPECT_TRUE(host->EnableSound()) << "asking twice keeps the device";
    Sound::Play("Start");
    EXPECT_EQ(recorder.Names().size(), 1u) << "the device has the sounds while the host lives";
    // Destroying the host gives the sounds back to the recorder, which therefore hears the third
    // Play as its second.
    host.reset();
    Sound::Play("Start");
    EXPECT_EQ(recorder.Names().size(), 2u);
}

} // namespace
