#pragma once
// Every sound of the game made in code at start-up and put into the resources, so that scene
// fields name them like files ("audio/fx/Fire", "audio/music/GamePlay"). The clips are handed
// out at once and made on a few worker threads; the first use of a clip's samples (playing it,
// its length) waits for that clip alone.
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundTypes.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/Synth.hpp"

struct GameSounds {
    // Starts every clip once per process and puts it under its name. Cheap on later calls.
    static void registerAll();
    // For a game that nobody hears (a headless run): clips made from now on are silent, with the
    // lengths the real ones have, so every wait on a sound ends when it would; no sample is
    // computed and no worker thread is started.
    static void makeSilent(bool silent);

    // The short names of the recipes ("fx/Fire", "music/GamePlay"), and one recipe made afresh
    // (not kept), heard or as its silent outline: for tools and tests.
    static std::vector<std::string> recipes();
    static platform::Sound makeAfresh(const std::string& shortName, bool heard);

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
