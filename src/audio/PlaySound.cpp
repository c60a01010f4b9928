/*
 * Registers two methods by name and forwards each to the static SoundManager::PlayFX with a fixed
 * effect, keeping no state itself.
 */
#include "audio/PlaySound.hpp"

#include "audio/SoundManager.hpp"
#include "platform/scene/TypeBuilder.hpp"

void PlaySound::describe(platform::TypeBuilder<PlaySound>& t) {
    t.method("PlayLevelSound", &PlaySound::PlayLevelSound).method("PlayStampSound", &PlaySound::PlayStampSound);
}

void PlaySound::PlayLevelSound() { SoundManager::PlayFX(FX::levelsound); }
void PlaySound::PlayStampSound() { SoundManager::PlayFX(FX::Stamp); }
