/*
 * Tests the menu's sound manager on a real Engine and AudioMixer, moving time forward by hand
 * instead of waiting. The fixture empties the stored settings and clears the static instance
 * before a test; create() then adds the component, which builds its own channels. The tests call
 * the manager's methods and read clip, mute, volume, loop and isPlaying straight from the channel
 * sources. The delayed counter sounds are driven by engine.runFor, so their starts and ends are
 * checked at chosen moments on either side of the expected time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "audio/GameSounds.hpp"
#include "audio/SniperSoundManager.hpp"
#include "economy/Constants.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;
using Menu = Sniper::SoundManager;

namespace {

// One frame at 60 Hz. The timed checks stay at least 0.1 s, or six frames, away from a start or
// end, so frame rounding cannot decide a result.
constexpr double kDt = 1.0 / 60;

struct MenuSoundManagerTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        // The settings are shared by the whole process: a switch stored by one test would set the
        // mute state in the next.
        StoredSettings::close();
        StoredSettings::deleteAll();
        engine.system<AudioMixer>();
        // The mixer and a listener exist before any manager, because its music has to be playing
        // as soon as it is created.
        engine.createObject("Ears").addComponent<AudioListener>();
        // A manager that finds an instance already set gives way to it, so a test has to start
        // with none.
        Menu::instance = nullptr;
    }
    void TearDown() override { StoredSettings::deleteAll(); }

    // The manager's start-up runs inside addComponent: the first test checks channels and music
    // without stepping the engine. The name matters only for finding the object again.
    Menu& create(const std::string& name = "MenuSound") { return engine.createObject(name).addComponent<Menu>(); }
};

}  // namespace

TEST_F(MenuSoundManagerTest, CreationBuildsFourChannelsAndStartsTheMenuMusic) {
    Menu& m = create();
    EXPECT_EQ(Menu::instance.get(), &m);
    EXPECT_TRUE(m.gameObject().persistent()) << "kept across scene loads";
    ASSERT_EQ(m.transform().childCount(), 4u);
    // The child order is checked at its two ends: music is child 0 and the third sound channel is
    // child 3.
    EXPECT_EQ(&m.transform().child(0)->gameObject(), &m.MusicAudioSource->gameObject());
    EXPECT_EQ(&m.transform().child(3)->gameObject(), &m.SoundAudioSourceThree->gameObject());
    EXPECT_EQ(m.MusicAudioSource->clip, m.MM);
    EXPECT_TRUE(m.MusicAudioSource->loop);
    EXPECT_TRUE(m.MusicAudioSource->isPlaying());
    EXPECT_FLOAT_EQ(m.MusicAudioSource->volume, Menu::kStartMusicVolume);
    // The settings are empty here, so a switch that was never stored has to count as on.
    EXPECT_FALSE(m.MusicAudioSource->mute);
    EXPECT_FALSE(m.SoundAudioSourceOne->mute);
    EXPECT_FALSE(m.SoundAudioSourceTwo->isPlaying());
}

TEST_F(MenuSoundManagerTest, StoredSwitchesMuteTheirChannels) {
    struct Case {
        int sound, music;
    };
    // A stored 0 means off, the inverse of mute: {0, 1} expects three muted sound channels and
    // audible music. Both switches on is the case the creation test covers.
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        // The switches are stored before create() because the manager reads them while it starts
        // up.
        Sniper::Constants::SetSoundStatus(c.sound);
        Sniper::Constants::SetMusicStatus(c.music);
        Menu& m = create();
        EXPECT_EQ(m.MusicAudioSource->mute, c.music == 0);
        for (auto* ch : {&m.SoundAudioSourceOne, &m.SoundAudioSourceTwo, &m.SoundAudioSourceThree})
            EXPECT_EQ((*ch)->mute, c.sound == 0) << "sound " << c.sound;
        // The manager has to go before the next round, or the next create() would be the duplicate
        // that gets removed. Its destruction must also clear the static instance.
        engine.destroyImmediate(m.gameObject());
        EXPECT_EQ(Menu::instance.get(), nullptr);
    }
}

TEST_F(MenuSoundManagerTest, ReloadedMenuRemovesTheSecondManagerAndKeepsTheFirst) {
    Menu& first = create();
    // Muting puts the first manager in a state that differs from the stored default, so a reset
    // caused by the second one would show below.
    first.set_AudioListinerVolume(1.0f, true);
    engine.step(kDt);
    // The returned reference is not kept, since the duplicate is gone after the next step; it is
    // looked up by name instead.
    create("MenuSound (again)");
    engine.step(kDt);
    EXPECT_EQ(engine.find("MenuSound (again)"), nullptr);
    EXPECT_EQ(Menu::instance.get(), &first);
    EXPECT_EQ(first.transform().childCount(), 4u);
    EXPECT_TRUE(first.SoundAudioSourceOne->mute) << "the first keeps its mute state";
    EXPECT_TRUE(first.MusicAudioSource->isPlaying());
}

TEST_F(MenuSoundManagerTest, ClipOperationsPlayOnTheirChannelOrStopItWhenMuted) {
    Menu& m = create();
    struct Op {
        // One row per clip method: how to call it and, as member pointers, the channel and clip it
        // must use. The bool is isMute, so false plays and true stops.
        const char* name;
        std::function<void(bool)> call;
        Ref<AudioSource> Menu::*channel;
        std::shared_ptr<AudioClip> Menu::*clip;
    };
    const std::vector<Op> table = {
        {"WeaponUnlockSound", [&](bool x) { m.WeaponUnlockSound(x); }, &Menu::SoundAudioSourceTwo,
         &Menu::weaponUnlockSoundClip},
        {"WeaponEquipSound", [&](bool x) { m.WeaponEquipSound(x); }, &Menu::SoundAudioSourceOne,
         &Menu::weaponEquipSoundClip},
        {"ChapterUnlockSound", [&](bool x) { m.ChapterUnlockSound(x); }, &Menu::SoundAudioSourceOne,
         &Menu::chapterUnlockSoundClip},
        {"NewChapterUnlockSound", [&](bool x) { m.NewChapterUnlockSound(x); }, &Menu::SoundAudioSourceThree,
         &Menu::chapterUnlockedClip},
        {"beepSound", [&](bool x) { m.beepSound(x); }, &Menu::SoundAudioSourceOne, &Menu::beep},
        {"TypingSound", [&](bool x) { m.TypingSound(x); }, &Menu::SoundAudioSourceOne, &Menu::typing},
        {"DroneDestruction", [&](bool x) { m.DroneDestruction(x); }, &Menu::SoundAudioSourceOne,
         &Menu::droneDestruction},
        {"WhooshSound", [&](bool x) { m.WhooshSound(x); }, &Menu::SoundAudioSourceTwo, &Menu::whooshSoundClip},
        {"DialogueSound", [&](bool x) { m.DialogueSound(x); }, &Menu::SoundAudioSourceThree, &Menu::DialogueSoundClip},
    };
    for (const Op& op : table) {
        AudioSource& ch = *(m.*op.channel);
        // Playing first means the stop is tested on a channel known to be busy. Rows share
        // channels, and each row leaves its channel silent, so the next isPlaying check cannot
        // pass on an older sound.
        op.call(false);
        EXPECT_TRUE(ch.isPlaying()) << op.name;
        EXPECT_EQ(ch.clip, m.*op.clip) << op.name;
        op.call(true);
        EXPECT_FALSE(ch.isPlaying()) << op.name << " with isMute stops its channel";
    }
}

TEST_F(MenuSoundManagerTest, PlainPlaysUseTheirChannels) {
    Menu& m = create();
    m.buttonClickSound();
    EXPECT_TRUE(m.SoundAudioSourceOne->isPlaying());
    EXPECT_EQ(m.SoundAudioSourceOne->clip, m.buttonClick);
    m.levelFail_Or_CompleteSound(m.levelComplete);
    EXPECT_TRUE(m.SoundAudioSourceTwo->isPlaying());
    m.Stop_levelFail_Or_CompleteSound();
    EXPECT_FALSE(m.SoundAudioSourceTwo->isPlaying());
    m.PlayFX_Death();
    EXPECT_EQ(m.SoundAudioSourceThree->clip, m.enemyDeath);
    EXPECT_TRUE(m.SoundAudioSourceThree->isPlaying());

    // The music is stopped, not paused, and gp_Sound_Resume still has to bring it back.
    m.GPStopMusic();
    EXPECT_FALSE(m.MusicAudioSource->isPlaying());
    m.gp_Sound_Resume();
    EXPECT_TRUE(m.MusicAudioSource->isPlaying());
    m.playMusic_Sound(m.GP);
    EXPECT_EQ(m.MusicAudioSource->clip, m.GP);
    EXPECT_TRUE(m.MusicAudioSource->isPlaying());
}

TEST_F(MenuSoundManagerTest, CoinCounterStartsAfterRealDelayLoopsThreeSecondsThenEndsEvenWhilePaused) {
    Menu& m = create();
    AudioSource& one = *m.SoundAudioSourceOne;
    Time::setTimeScale(0.0f);  // the game is paused; real time runs on
    m.CoinAddSound(0.5f, false);
    // The channel is recorded during the call, before the delay has passed.
    EXPECT_EQ(m.referedsource.get(), &one);
    // Real time since the call is 0.4 s here, then 0.6, 3.1 and 3.7 s. The loop lasts from 0.5 to
    // 3.5 s, so the checks fall on both sides of its start and its end.
    engine.runFor(0.4, kDt);
    EXPECT_FALSE(one.isPlaying()) << "not before half a second";
    engine.runFor(0.2, kDt);
    EXPECT_TRUE(one.isPlaying());
    EXPECT_EQ(one.clip, m.coinAddSoundClip);
    EXPECT_TRUE(one.loop);
    engine.runFor(2.5, kDt);
    EXPECT_TRUE(one.isPlaying());
    EXPECT_TRUE(one.loop) << "still looping inside the 3 s";
    engine.runFor(0.6, kDt);
    EXPECT_FALSE(one.loop) << "looping ends after 3 s of real time";
    // Clearing loop does not cut the sound off. The current pass plays out, which takes at most
    // one clip length.
    engine.runFor(one.clip->length() + 0.1, kDt);
    EXPECT_FALSE(one.isPlaying()) << "the last repetition runs out";
    // The time scale is static and would stay at 0 for later tests.
    Time::setTimeScale(1.0f);
}

TEST_F(MenuSoundManagerTest, CounterSoundsWithIsMuteStopAndNeverStartLater) {
    Menu& m = create();
    m.CashAddSound(0.0f, false);
    engine.runFor(0.1, kDt);
    EXPECT_TRUE(m.SoundAudioSourceThree->isPlaying());
    // NewCoinAddSound shares channel three with CashAddSound, so its muted call silences the cash
    // sound at once, without waiting for its own 0.2 s delay.
    m.NewCoinAddSound(0.2f, true);
    EXPECT_FALSE(m.SoundAudioSourceThree->isPlaying());
    m.PowerAddSound(0.2f, true);
    // Half a second is well past the 0.2 s delay, so a start that was still scheduled would have
    // happened by now.
    engine.runFor(0.5, kDt);
    EXPECT_FALSE(m.SoundAudioSourceOne->isPlaying());
}

TEST_F(MenuSoundManagerTest, MuteCallsSetVolumeAndMuteOfTheirChannelsOnly) {
    Menu& m = create();
    m.set_AudioListinerVolume(0.5f, true);
    EXPECT_FLOAT_EQ(m.SoundAudioSourceTwo->volume, 0.5f);
    EXPECT_TRUE(m.SoundAudioSourceThree->mute);
    EXPECT_FALSE(m.MusicAudioSource->mute);
    m.set_AudioListinerMusic(1.0f, true);
    EXPECT_TRUE(m.MusicAudioSource->mute);
    EXPECT_FLOAT_EQ(m.MusicAudioSource->volume, 1.0f);
    // Unmuting the sound channels must leave the music muted, as the last check shows.
    m.set_AudioListinerVolume(1.0f, false);
    EXPECT_FALSE(m.SoundAudioSourceOne->mute);
    EXPECT_TRUE(m.MusicAudioSource->mute);
}

TEST_F(MenuSoundManagerTest, CounterSoundsOnTwoChannelsEachLoopThreeSecondsAndEndOnTheirOwn) {
    // The second starts while the first waits (both orders of start-up), or once it loops.
    struct Case {
        // The delays go to the two calls. cashStartsAt is how long after the coin call the cash
        // call is made, with 0 meaning straight after it.
        const char* name;
        float coinDelay, cashDelay, cashStartsAt;
    };
    for (Case c : {Case{"second started while the first waits", 0.5f, 0.1f, 0.0f},
                   Case{"second started while the first loops", 0.0f, 0.0f, 1.0f}}) {
        Menu& m = create();
        AudioSource& one = *m.SoundAudioSourceOne;
        AudioSource& three = *m.SoundAudioSourceThree;
        double t = 0.0;
        m.CoinAddSound(c.coinDelay, false);
        if (c.cashStartsAt > 0.0f) {
            engine.runFor(c.cashStartsAt, kDt);
            t += c.cashStartsAt;
        }
        m.CashAddSound(c.cashDelay, false);
        // Times count from the coin call, and t is the time already run. In the first case coin
        // starts at 0.5 s and cash at 0.1 s; in the second they start at 0 s and 1 s.
        const double oneStart = c.coinDelay, threeStart = c.cashStartsAt + c.cashDelay;
        engine.runFor(std::max(oneStart, threeStart) + 0.1 - t, kDt);
        t = std::max(oneStart, threeStart) + 0.1;
        EXPECT_TRUE(one.isPlaying() && one.loop) << c.name;
        EXPECT_EQ(one.clip, m.coinAddSoundClip) << c.name;
        EXPECT_TRUE(three.isPlaying() && three.loop) << c.name;
        EXPECT_EQ(three.clip, m.cashAddSoundClip) << c.name;

        const double oneEnds = oneStart + Menu::kLoopSeconds, threeEnds = threeStart + Menu::kLoopSeconds;
        // Stops 0.1 s after the earlier end. With a 3 s loop that is 3.2 s in the first case,
        // where only cash has ended, and 3.1 s in the second, where only coin has. One timer for
        // both channels would fail here.
        engine.runFor(std::min(oneEnds, threeEnds) + 0.1 - t, kDt);
        t = std::min(oneEnds, threeEnds) + 0.1;
        if (oneEnds < threeEnds) {
            EXPECT_FALSE(one.loop) << c.name << ": the coin loop ends on time";
            EXPECT_TRUE(three.loop) << c.name << ": the cash loop keeps its own 3 s";
        } else {
            EXPECT_FALSE(three.loop) << c.name << ": the cash loop ends on time";
            EXPECT_TRUE(one.loop) << c.name << ": the coin loop keeps its own 3 s";
        }
        engine.runFor(std::max(oneEnds, threeEnds) + 0.1 - t, kDt);
        EXPECT_FALSE(one.loop) << c.name;
        EXPECT_FALSE(three.loop) << c.name;
        // Either clip may be in the middle of a pass when its loop ends, so the longer one sets
        // the wait.
        const float tail = std::max(one.clip->length(), three.clip->length()) + 0.1f;
        engine.runFor(tail, kDt);
        EXPECT_FALSE(one.isPlaying()) << c.name << ": the coin clip runs out";
        EXPECT_FALSE(three.isPlaying()) << c.name << ": the cash clip runs out";
        engine.destroyImmediate(m.gameObject());
    }
}

TEST_F(MenuSoundManagerTest, ASecondCounterSoundOnTheSameChannelRestartsItsLoop) {
    Menu& m = create();
    AudioSource& one = *m.SoundAudioSourceOne;
    m.CoinAddSound(0.0f, false);
    engine.runFor(2.0, kDt);
    // This takes channel one over at 2.0 s, so looping should now end at 5.0 s instead of 3.0 s.
    // The checks come at 3.5 s, past the old end, and at 5.2 s, past the new one.
    m.PowerAddSound(0.0f, false);
    engine.runFor(1.5, kDt);
    EXPECT_TRUE(one.loop) << "the first timer no longer ends the second effect's loop";
    EXPECT_EQ(one.clip, m.powerAddSoundClip);
    engine.runFor(1.7, kDt);
    EXPECT_FALSE(one.loop);
}
