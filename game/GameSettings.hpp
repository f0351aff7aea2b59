// GameSettings: the player's comfort settings, sound effects, music and vibration, each on or off, kept
// in the stored settings under "Sound", "Music" and "Vibration" (1 on, 0 off; absent means on, so a reset
// of the stored settings turns everything back on). Apply() hands them to the sound and haptics services.
#pragma once

#include <string_view>

class GameSettings {
public:
    static constexpr std::string_view SoundKey = "Sound";
    static constexpr std::string_view MusicKey = "Music";
    static constexpr std::string_view VibrationKey = "Vibration";

    bool sound = true;
    bool music = true;
    bool vibration = true;

    static GameSettings Stored();
    void Store() const;
    void Apply() const;

    bool operator==(const GameSettings&) const = default;
};
