#pragma once
// Every sound of the game made in code at start-up and put into the resources, so that scene
// fields name them like files ("audio/fx/Fire", "audio/music/GamePlay"). The clips are handed
// out at once and made on a few worker threads; the first use of a clip's samples (playing it,
// its length) waits for that clip alone.
#include <memory>
#include <string>

#include "audio/SoundTypes.hpp"
#include "platform/audio/AudioClip.hpp"

struct GameSounds {
    // Starts every clip once per process and puts it under its name. Cheap on later calls.
    static void registerAll();

    // Resource names.
    static std::string nameOf(FX fx);        // "audio/fx/<FX name>"
    static std::string nameOf(Music music);  // "audio/music/<Music name>"
    // Menu clips that are not mission effects: "coin", "cash", "power", "whoosh", "beep",
    // "typing", "unlock", "equip", "chapter", "enemyDeath", "drone" -> "audio/menu/<name>".
    static std::string menuName(const std::string& shortName);
    // Set-piece sounds that no sound manager plays: "audio/sfx/Explosion".

    // The clip for an effect or track, built now if need be (never null).
    static std::shared_ptr<platform::AudioClip> clip(FX fx);
    static std::shared_ptr<platform::AudioClip> clip(Music music);
    // Null for a name that is not a menu clip.
    static std::shared_ptr<platform::AudioClip> menuClip(const std::string& shortName);
};
