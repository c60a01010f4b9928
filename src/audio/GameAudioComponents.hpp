#pragma once
namespace platform {
class Registry;
}

// Adds SoundManager, Sniper.SoundManager, PlaySound and KillConfirmedSound to the registry and makes the game's
// sounds (GameSounds::registerAll).
void registerGameAudioComponents(platform::Registry& registry);
