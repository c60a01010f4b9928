/*
 * Writes a small scene file to a temporary directory, points Resources at it and loads it through
 * SceneLoader, to check that components can be built and linked from JSON. The content root and
 * the component types have to be in place before load(), and the old root is put back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/AdsComponents.hpp"
#include "audio/GameAudioComponents.hpp"
#include "audio/GameSounds.hpp"
#include "audio/SoundManager.hpp"
#include "platform/audio/AudioComponents.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "util/DelayedActions.hpp"
#include "util/UtilComponents.hpp"

using namespace platform;

// A gameplay-scene sound manager written the way the scene files write it: sources on children,
// clips by the names the game's synthesised sounds are put under.
TEST(SoundSceneLoad, SoundManagerAndUtilitiesLoadFromASceneFile) {
    // The process id keeps test runs going on at the same time from writing to, and deleting, one
    // shared directory.
    const auto dir = std::filesystem::temp_directory_path() / ("longshot-soundscene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the loader reads it.
    std::ofstream(dir / "scenes/Sound.json") << R"({"objects": [
      {"name": "SoundManager", "tag": "SoundManager",
       "components": [{"type": "SoundManager", "fire": "SoundManager/Fire", "gamePlay": "SoundManager/Music",
                       "humanHitSounds": ["SoundManager/Hit", "SoundManager/Fire"], "soundVolume": 0.8}],
       "children": [
         {"name": "Fire", "components": [{"type": "AudioSource", "clip": "audio/fx/Fire", "playOnAwake": false}]},
         {"name": "Hit", "components": [{"type": "AudioSource", "clip": "audio/fx/HumanHit", "playOnAwake": false}]},
         {"name": "Music", "components": [{"type": "AudioSource", "clip": "audio/music/GamePlay", "loop": true,
                                            "playOnAwake": false}]}]},
      {"name": "Toast", "active": false, "components": [{"type": "AutoDisabler", "enableDuration": 1.5},
                                                       {"type": "PlaySound"}]},
      {"name": "Ads", "components": [{"type": "VornAdSdkHelper", "index": 1},
                                     {"type": "AdsCallerAfterAnims", "LevelComplete": "Toast", "rateUsDialog": "Toast"}]}
    ]})";
    const std::string previous = Resources::contentRoot();
    Resources::setContentRoot(dir.string());
    registerAudioComponents(Registry::instance());
    registerGameAudioComponents(Registry::instance());
    registerUtilComponents(Registry::instance());
    registerAdsComponents(Registry::instance());

    {
        // The inner scope destroys the engine and its objects before the content root is restored
        // and the directory removed.
        Engine engine;
        engine.system<AudioMixer>();
        SoundManager::Instance = nullptr;
        SceneLoader loader(engine);
        auto result = loader.load("scenes/Sound");
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_TRUE(SoundManager::Instance);
        SoundManager& sm = *SoundManager::Instance;
        ASSERT_TRUE(sm.fire);
        // The path "audio/fx/Fire" in the scene and FX::Fire in code have to lead to the same
        // clip.
        EXPECT_EQ(sm.fire->clip, GameSounds::clip(FX::Fire));
        // Both entries are kept, although Fire is also bound to the fire field.
        EXPECT_EQ(sm.humanHitSounds.size(), 2u);
        SoundManager::PlayFX(FX::Fire);
        EXPECT_TRUE(sm.fire->isPlaying());
    }
    Resources::setContentRoot(previous);
    std::filesystem::remove_all(dir);
}
