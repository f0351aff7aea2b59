/*
 * Moves three switches between the stored settings and the services. Store does not touch the
 * services and Apply does not write the settings, so a changed switch needs both calls to be kept
 * and to take effect.
 */
#include "game/GameSettings.hpp"

#include "platform/services/Haptics.hpp"
#include "platform/services/Sound.hpp"
#include "platform/storage/StoredSettings.hpp"

using namespace Engine;

GameSettings GameSettings::Stored()
{
    GameSettings settings;
    // Any non-zero number reads as on.
    settings.sound = StoredSettings::GetInt(SoundKey, 1) != 0;
    settings.music = StoredSettings::GetInt(MusicKey, 1) != 0;
    settings.vibration = StoredSettings::GetInt(VibrationKey, 1) != 0;
    return settings;
}

void GameSettings::Store() const
{
    StoredSettings::SetInt(SoundKey, sound ? 1 : 0);
    StoredSettings::SetInt(MusicKey, music ? 1 : 0);
    StoredSettings::SetInt(VibrationKey, vibration ? 1 : 0);
}

void GameSettings::Apply() const
{
    Sound::SetVolume(SoundChannel::Effects, sound ? 1.0f : 0.0f);
    Sound::SetVolume(SoundChannel::Music, music ? 1.0f : 0.0f);
    Haptics::SetEnabled(vibration);
}
