/*
 * Makes the game's clips first and then registers four component types; the second SoundManager
 * has an explicit name to keep it apart from the first.
 */
#include "audio/GameAudioComponents.hpp"

#include "audio/GameSounds.hpp"
#include "audio/KillConfirmedSound.hpp"
#include "audio/PlaySound.hpp"
#include "audio/SniperSoundManager.hpp"
#include "audio/SoundManager.hpp"
#include "platform/scene/Registry.hpp"

void registerGameAudioComponents(platform::Registry& registry) {
    GameSounds::registerAll();
    registry.add<SoundManager>();
    registry.add<Sniper::SoundManager>("Sniper.SoundManager");
    registry.add<PlaySound>();
    registry.add<KillConfirmedSound>();
}
