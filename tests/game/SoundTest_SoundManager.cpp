/*
 * Tests the gameplay sound manager: its stored volumes, the source each effect plays on, the music
 * states and the shared Instance. The fixture sets up a mixer and a listener, and build() wires
 * the sources under an inactive root before switching it on. Tests then call the static PlayFX,
 * StopFX and SetMusic, which act on SoundManager::Instance, and read the outcome from the sources.
 * Volumes also pass through StoredSettings, which is shared by the process and so is emptied
 * before and after a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "../support/ScratchDir.hpp"
#include "audio/GameSounds.hpp"
#include "audio/PlaySound.hpp"
#include "audio/SoundManager.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/services/Random.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;

namespace {

constexpr double kDt = 1.0 / 60;
using SourceField = Ref<AudioSource> SoundManager::*;

// One source per effect and track, each on its own child, the way the gameplay scene holds them.
struct SoundManagerTest : ::testing::Test {
    Engine engine;
    // The engine owns what these point to. SetUp fills mixer, but root and sm stay null until
    // build(), so playing() must not be called before it.
    AudioMixer* mixer = nullptr;
    GameObject* root = nullptr;
    SoundManager* sm = nullptr;

    void SetUp() override {
        StoredSettings::close();
        StoredSettings::deleteAll();
        mixer = &engine.system<AudioMixer>();
        engine.createObject("Ears").addComponent<AudioListener>();
        SoundManager::Instance = nullptr;
    }
    void TearDown() override {
        StoredSettings::deleteAll();
        StoredSettings::close();
    }

    Ref<AudioSource> source(GameObject& parent, const std::string& name, FX fx) {
        GameObject& g = engine.createObject(name, &parent.transform());
        auto& s = g.addComponent<AudioSource>();
        // Nothing may sound just because the root is activated: the tests count playing sources
        // and expect only those they started.
        s.playOnAwake = false;
        s.clip = GameSounds::clip(fx);
        return Ref<AudioSource>(&s);
    }

    // Builds the manager inactive, wires every source, then activates it (as a scene load does).
    SoundManager& build(int humanHits = 3, int levelStarts = 2) {
        root = &engine.createObject("SoundManager");
        root->setActive(false);
        sm = &root->addComponent<SoundManager>();
        sm->buttonClick = source(*root, "click", FX::ButtonClick);
        sm->levelFail = source(*root, "fail", FX::LevelFail);
        sm->levelComplete = source(*root, "complete", FX::LevelComplete);
        sm->scratch = source(*root, "scratch", FX::Scratch);
        sm->alert = source(*root, "alert", FX::Alert);
        sm->headShot = source(*root, "head", FX::HeadShot);
        sm->bodyShot = source(*root, "body", FX::BodyShot);
        sm->glassBreak = source(*root, "glass", FX::GlassBreak);
        sm->dialogBox = source(*root, "dialog", FX::DialogBox);
        sm->fire = source(*root, "fire", FX::Fire);
        sm->slowMo = source(*root, "slowmo", FX::SlowMo);
        sm->stampSound = source(*root, "stamp", FX::Stamp);
        sm->reloadingsound = source(*root, "reload", FX::Reloading);
        sm->dialoge1 = source(*root, "d1", FX::dialoge1);
        sm->dialoge2 = source(*root, "d2", FX::dialoge2);
        sm->dialoge3 = source(*root, "d3", FX::dialoge3);
        sm->Scroller_sound = source(*root, "scroll", FX::Scroller_sound);
        // Either count may be 0, which leaves that list empty for the test of missing sources.
        for (int i = 0; i < humanHits; ++i)
            sm->humanHitSounds.push_back(source(*root, "hit" + std::to_string(i), FX::HumanHit));
        for (int i = 0; i < levelStarts; ++i)
            sm->LevelStartSounds.push_back(source(*root, "start" + std::to_string(i), FX::levelsound));
        // source() only takes an FX, so the effect clip given here is replaced by the music clip
        // on the next line.
        sm->mainMenu = source(*root, "menuMusic", FX::ButtonClick);
        sm->mainMenu->clip = GameSounds::clip(Music::MainMenu);
        sm->gamePlay = source(*root, "gameMusic", FX::ButtonClick);
        sm->gamePlay->clip = GameSounds::clip(Music::GamePlay);
        sm->mainMenu->loop = sm->gamePlay->loop = true;
        // Activation comes last because enabling applies the stored music volume to mainMenu and
        // gamePlay, which must be wired by then.
        root->setActive(true);
        return *sm;
    }

    // Collects the sources under root that are playing now. Callers check the size as well, so an
    // extra sound fails a test just as a wrong one does.
    std::vector<AudioSource*> playing() const {
        std::vector<AudioSource*> out;
        for (auto* s : root->getComponentsInChildren<AudioSource>())
            if (s->isPlaying()) out.push_back(s);
        return out;
    }
};

}  // namespace

TEST_F(SoundManagerTest, EnablingReadsStoredVolumesAndWritesDefaultsBack) {
    build();
    EXPECT_EQ(SoundManager::Instance.get(), sm);
    EXPECT_FLOAT_EQ(sm->SoundVolume(), 0.5f) << "the field's 0.8 is replaced by the stored default";
    EXPECT_FLOAT_EQ(sm->MusicVolume(), 0.15f);
    EXPECT_TRUE(StoredSettings::hasKey("Sound"));
    // The fallback of -1 is outside the volume range, so a missing key cannot pass for a default
    // that was written.
    EXPECT_FLOAT_EQ(StoredSettings::getFloat("Music", -1), 0.15f);
    EXPECT_FLOAT_EQ(sm->gamePlay->volume, 0.15f);
    EXPECT_FLOAT_EQ(sm->mainMenu->volume, 0.15f);

    // The values change while the manager is off. Enabling it again has to read them afresh
    // instead of keeping 0.5 and 0.15.
    root->setActive(false);
    StoredSettings::setFloat("Sound", 0.25f);
    StoredSettings::setFloat("Music", 0.6f);
    root->setActive(true);
    EXPECT_FLOAT_EQ(sm->SoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sm->MusicVolume(), 0.6f);
}

TEST_F(SoundManagerTest, VolumeWritesAreClampedStoredAndReachTheSources) {
    build();
    sm->SoundVolume(0.7f);
    EXPECT_FLOAT_EQ(StoredSettings::getFloat("Sound"), 0.7f);
    // An effect's volume is checked after it is played, while music has to change without a
    // replay, as the next test shows.
    SoundManager::PlayFX(FX::Fire);
    EXPECT_FLOAT_EQ(sm->fire->volume, 0.7f);

    // Volumes are held between 0 and 1, so 3 becomes 1 and -1 becomes 0. NaN is a case of its own:
    // it compares false with both limits and would slip through a plain clamp.
    sm->SoundVolume(3.0f);
    EXPECT_FLOAT_EQ(sm->SoundVolume(), 1.0f);
    sm->MusicVolume(NAN);
    EXPECT_FLOAT_EQ(sm->MusicVolume(), 0.0f) << "a slider glitch never stores NaN";
    sm->MusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(StoredSettings::getFloat("Music", -5.0f), 0.0f);
}

TEST_F(SoundManagerTest, MusicVolumeChangesPlayingMusicAtOnceAndSurvivesARestart) {
    // This test needs a real directory, as it checks what reaches the disk. It is opened before
    // build() so that the manager's defaults go there too.
    const ScratchDir dir("sound");
    ASSERT_TRUE(StoredSettings::open(dir.path()));
    build();
    SoundManager::SetMusic(Music::GamePlay, MusicState::Play);
    engine.run(3, kDt);
    sm->MusicVolume(0.42f);
    EXPECT_FLOAT_EQ(sm->gamePlay->volume, 0.42f) << "no replay needed: the source's volume changes now";
    EXPECT_TRUE(sm->gamePlay->isPlaying());
    EXPECT_FALSE(StoredSettings::hasUnsavedChanges()) << "written to disk at once, not at the next pause";

    StoredSettings::close();  // the process ends
    // Opening the directory again plays the part of the next start, so 0.42 has to come from the
    // file.
    ASSERT_TRUE(StoredSettings::open(dir.path()));
    EXPECT_FLOAT_EQ(StoredSettings::getFloat("Music", -1.0f), 0.42f);
    // dir goes out of scope before TearDown runs, so the settings are emptied and closed here
    // while it still exists.
    StoredSettings::deleteAll();
    StoredSettings::close();
}

TEST_F(SoundManagerTest, EachEffectPlaysOnItsOwnSource) {
    build();
    // The effects that have one fixed source. HumanHit and levelsound are left out because they
    // choose among several; the next test covers them.
    const std::vector<std::pair<FX, SourceField>> table = {
        {FX::ButtonClick, &SoundManager::buttonClick},
        {FX::LevelFail, &SoundManager::levelFail},
        {FX::LevelComplete, &SoundManager::levelComplete},
        {FX::Scratch, &SoundManager::scratch},
        {FX::Alert, &SoundManager::alert},
        {FX::HeadShot, &SoundManager::headShot},
        {FX::BodyShot, &SoundManager::bodyShot},
        {FX::GlassBreak, &SoundManager::glassBreak},
        {FX::DialogBox, &SoundManager::dialogBox},
        {FX::Fire, &SoundManager::fire},
        {FX::SlowMo, &SoundManager::slowMo},
        {FX::Stamp, &SoundManager::stampSound},
        {FX::Reloading, &SoundManager::reloadingsound},
        {FX::dialoge1, &SoundManager::dialoge1},
        {FX::dialoge2, &SoundManager::dialoge2},
        {FX::dialoge3, &SoundManager::dialoge3},
        {FX::Scroller_sound, &SoundManager::Scroller_sound},
    };
    sm->SoundVolume(0.3f);
    for (auto& [fx, field] : table) {
        // Everything is silenced first, so the one source found playing is the one this PlayFX
        // started. The size check also catches an effect that starts two.
        for (auto* s : root->getComponentsInChildren<AudioSource>()) s->stop();
        SoundManager::PlayFX(fx);
        auto now = playing();
        ASSERT_EQ(now.size(), 1u) << "FX " << static_cast<int>(fx);
        EXPECT_EQ(now[0], (sm->*field).get()) << "FX " << static_cast<int>(fx);
        EXPECT_FLOAT_EQ(now[0]->volume, 0.3f);
    }
}

TEST_F(SoundManagerTest, VariantsAreChosenAtRandomAmongTheirSources) {
    build(3, 2);
    // The seed makes the draws repeatable. Even with fair random draws, missing one of three
    // variants in 40 plays has a chance of about 3 * (2/3)^40, less than one in a million.
    Random::seed(7);
    const std::vector<std::pair<FX, std::vector<Ref<AudioSource>>*>> table = {{FX::HumanHit, &sm->humanHitSounds},
                                                                              {FX::levelsound, &sm->LevelStartSounds}};
    for (auto& [fx, variants] : table) {
        std::set<AudioSource*> used;
        for (int i = 0; i < 40; ++i) {
            for (auto* s : root->getComponentsInChildren<AudioSource>()) s->stop();
            SoundManager::PlayFX(fx);
            auto now = playing();
            ASSERT_EQ(now.size(), 1u);
            bool isVariant = false;
            for (auto& v : *variants) isVariant = isVariant || v.get() == now[0];
            EXPECT_TRUE(isVariant);
            used.insert(now[0]);
        }
        EXPECT_EQ(used.size(), variants->size()) << "every variant is heard over 40 plays";
    }
}

TEST_F(SoundManagerTest, MissingSourcesAndUnknownValuesPlayNothing) {
    build(0, 0);
    // With both lists empty and fire null, three known effects have nothing to play. The values 99
    // and -1 add effects that no source belongs to.
    sm->fire = nullptr;
    for (FX fx : {FX::Fire, FX::HumanHit, FX::levelsound, static_cast<FX>(99), static_cast<FX>(-1)}) {
        SoundManager::PlayFX(fx);
        SoundManager::StopFX(fx);
    }
    SoundManager::SetMusic(static_cast<Music>(5), MusicState::Play);
    // The track is valid and only the state is unknown, the reverse of the line before, so either
    // argument alone must be enough to do nothing.
    SoundManager::SetMusic(Music::GamePlay, static_cast<MusicState>(9));
    EXPECT_TRUE(playing().empty());

    // Only the static reference is cleared. The sources under root live on, so playing() can still
    // show that none was started.
    SoundManager::Instance = nullptr;
    SoundManager::PlayFX(FX::Alert);  // no manager in the scene: nothing, no crash
    EXPECT_TRUE(playing().empty());
}

TEST_F(SoundManagerTest, OnlyScratchAndAlertCanBeStopped) {
    build();
    // The bool says whether StopFX ends the effect. For the others the call has to leave the sound
    // running.
    const std::vector<std::pair<FX, bool>> table = {
        {FX::Scratch, true}, {FX::Alert, true}, {FX::Fire, false}, {FX::HeadShot, false}, {FX::SlowMo, false}};
    for (auto& [fx, stops] : table) {
        SoundManager::PlayFX(fx);
        AudioSource* s = sm->sourceFor(fx);
        ASSERT_TRUE(s && s->isPlaying());
        SoundManager::StopFX(fx);
        EXPECT_EQ(s->isPlaying(), !stops) << "FX " << static_cast<int>(fx);
        // Effects that StopFX ignores are still playing at this point, so the source is stopped
        // directly.
        s->stop();
    }
}

TEST_F(SoundManagerTest, MusicStatesPlayPauseResumeAndStopTheChosenTrack) {
    build();
    sm->MusicVolume(0.2f);
    SoundManager::SetMusic(Music::GamePlay, MusicState::Play);
    EXPECT_TRUE(sm->gamePlay->isPlaying());
    EXPECT_FALSE(sm->mainMenu->isPlaying());
    EXPECT_FLOAT_EQ(sm->gamePlay->volume, 0.2f);
    // Thirty frames are 0.5 s, which leaves room above the 0.3 s expected of the paused position.
    engine.run(30, kDt);
    SoundManager::SetMusic(Music::GamePlay, MusicState::Pause);
    const float pausedAt = sm->gamePlay->time();
    EXPECT_FALSE(sm->gamePlay->isPlaying());
    EXPECT_GT(pausedAt, 0.3f);
    engine.run(30, kDt);
    EXPECT_FLOAT_EQ(sm->gamePlay->time(), pausedAt) << "a paused track holds its place";
    SoundManager::SetMusic(Music::GamePlay, MusicState::UnPause);
    EXPECT_TRUE(sm->gamePlay->isPlaying());
    // Six frames are 0.1 s. A track that had started over would now be near 0.1 s, below pausedAt,
    // so the next check tells resuming from restarting.
    engine.run(6, kDt);
    EXPECT_GT(sm->gamePlay->time(), pausedAt) << "resumed where it was";
    SoundManager::SetMusic(Music::GamePlay, MusicState::Stop);
    EXPECT_FALSE(sm->gamePlay->isPlaying());

    SoundManager::SetMusic(Music::MainMenu, MusicState::Play);
    EXPECT_TRUE(sm->mainMenu->isPlaying());
    EXPECT_FALSE(sm->gamePlay->isPlaying());
}

TEST_F(SoundManagerTest, EffectsAndMusicFollowTheirMixerGroups) {
    build();
    // source() sets no output group, so these names come from the manager.
    EXPECT_EQ(sm->fire->outputGroup, "Sound");
    EXPECT_EQ(sm->gamePlay->outputGroup, "Music");
    // The mission silences effects or music through the mixer in dB (0 on, -80 off).
    ASSERT_TRUE(mixer->setFloat("SoundVolume", -80.0f));
    // A level of -80 dB is a gain of 10^(-80/20) = 0.0001, under the limit of 0.001, while 0 dB is
    // a gain of 1.
    EXPECT_LT(mixer->groupGain(sm->fire->outputGroup), 1e-3f);
    EXPECT_NEAR(mixer->groupGain(sm->gamePlay->outputGroup), 1.0f, 1e-4f);
    ASSERT_TRUE(mixer->setFloat("SoundVolume", 0.0f));
    ASSERT_TRUE(mixer->setFloat("MusicVolume", -80.0f));
    EXPECT_NEAR(mixer->groupGain(sm->fire->outputGroup), 1.0f, 1e-4f);
    EXPECT_LT(mixer->groupGain(sm->gamePlay->outputGroup), 1e-3f);
}

TEST_F(SoundManagerTest, SecondManagerLeavesTheFirstAsInstance) {
    build();
    SoundManager* first = sm;
    GameObject& other = engine.createObject("Other");
    // This object is active from the start, so the second manager starts up while the first is
    // already Instance.
    other.addComponent<SoundManager>();
    EXPECT_EQ(SoundManager::Instance.get(), first);
    // The second manager is still alive here, yet it does not take over: Instance becomes null.
    engine.destroyImmediate(*root);
    EXPECT_EQ(SoundManager::Instance.get(), nullptr) << "a destroyed manager is not left behind as Instance";
}

TEST_F(SoundManagerTest, PlaySoundPlaysLevelStartAndStamp) {
    // With a single level-start source the random choice has one possible result, so index 0 can
    // be checked directly.
    build(1, 1);
    auto& ps = engine.createObject("Anim").addComponent<PlaySound>();
    ps.PlayStampSound();
    EXPECT_TRUE(sm->stampSound->isPlaying());
    ps.PlayLevelSound();
    EXPECT_TRUE(sm->LevelStartSounds[0]->isPlaying());
}
