/*
 * Checks that helpers which run, show, hide or destroy something after a delay do so at the right
 * moment and by the right clock. Each test builds objects on a real Engine and steps it at 60
 * frames a second, and the timing tests look shortly before and shortly after the deadline.
 * Setting the time scale to 0 or 0.5 tells game time from real time. Time scale and input are
 * static state that outlives an Engine, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Input.hpp"
#include "util/DelayedActions.hpp"
#include "util/InvokeExtention.hpp"

using namespace platform;

namespace {

constexpr double kDt = 1.0 / 60;

struct Host : Behaviour {};

struct DelayedActionsTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        Input::reset();
        engine.system<InputSystem>();
    }
    void TearDown() override {
        // A test that paused time would otherwise leave the next test's game clock standing still.
        Time::setTimeScale(1.0f);
        Input::reset();
    }
};

}  // namespace

TEST_F(DelayedActionsTest, InvokeRunsOnceAfterItsDelayOfGameTime) {
    Host& h = engine.createObject("Enemy").addComponent<Host>();
    int runs = 0;
    InvokeExtention::Invoke(
        h, [&] { ++runs; }, 2.5f);
    engine.runFor(2.4, kDt);
    EXPECT_EQ(runs, 0);
    Time::setTimeScale(0.0f);
    engine.runFor(1.0, kDt);
    EXPECT_EQ(runs, 0) << "game time stands still while paused";
    Time::setTimeScale(1.0f);
    // 2.4 s ran before the pause and 0.2 s run now, 2.6 s of game time in all, so the 2.5 s delay
    // is over.
    engine.runFor(0.2, kDt);
    EXPECT_EQ(runs, 1);
    // This goes on to 5.6 s of game time, past the 5 s at which a repeating timer would run again.
    engine.runFor(3.0, kDt);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayedActionsTest, InvokeNeverRunsWhenItsObjectGoesFirst) {
    Host& deactivated = engine.createObject("Deactivated").addComponent<Host>();
    Host& destroyed = engine.createObject("Destroyed").addComponent<Host>();
    int runs = 0;
    InvokeExtention::Invoke(
        deactivated, [&] { ++runs; }, 2.5f);
    InvokeExtention::Invoke(
        destroyed, [&] { ++runs; }, 2.5f);
    engine.runFor(1.0, kDt);
    deactivated.gameObject().setActive(false);
    engine.destroy(destroyed.gameObject());
    engine.runFor(2.0, kDt);
    // Switching the object back on must not revive the call: a timer merely frozen at 1 s would
    // reach 3 s in the next run and fire.
    deactivated.gameObject().setActive(true);
    engine.runFor(2.0, kDt);
    EXPECT_EQ(runs, 0);
}

TEST_F(DelayedActionsTest, DelayedEventFiresAfterStartInScaledTime) {
    GameObject& g = engine.createObject("Timer");
    auto& d = g.addComponent<DelayedEvent>();
    d.delay = 1.0f;
    int fired = 0;
    d.onDelay.addListener([&] { ++fired; });
    Time::setTimeScale(0.5f);
    engine.runFor(1.5, kDt);
    EXPECT_EQ(fired, 0) << "1.5 s at half speed is 0.75 s of game time";
    engine.runFor(0.6, kDt);
    EXPECT_EQ(fired, 1);
}

TEST_F(DelayedActionsTest, DelayedEnableActivatesItsObjectsOnlyWhenCalled) {
    GameObject& a = engine.createObject("A");
    GameObject& b = engine.createObject("B");
    a.setActive(false);
    b.setActive(false);
    auto& d = engine.createObject("Enabler").addComponent<DelayedEnable>();
    // The empty reference sits in the middle, so B becomes active only if the loop skips the gap
    // and carries on.
    d.objects = {Ref<GameObject>(&a), Ref<GameObject>(), Ref<GameObject>(&b)};
    engine.runFor(1.0, kDt);
    EXPECT_FALSE(a.activeSelf());
    d.enableStuff();
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
}

TEST_F(DelayedActionsTest, AutoDisablerHidesAfterRealSecondsWhilePausedAndPlaysItsSound) {
    engine.system<AudioMixer>();
    GameObject& toast = engine.createObject("Toast");
    toast.setActive(false);
    auto& src = toast.addComponent<AudioSource>();
    // With playOnAwake off, the sound heard on activation can only have been started by
    // AutoDisabler.
    src.playOnAwake = false;
    src.clip = AudioClip::create("beep", 1, 48000, std::vector<float>(48000, 0.1f));
    auto& d = toast.addComponent<AutoDisabler>();
    d.enableDuration = 1.5f;
    Time::setTimeScale(0.0f);
    toast.setActive(true);
    EXPECT_TRUE(src.isPlaying());
    engine.runFor(1.4, kDt);
    EXPECT_TRUE(toast.activeSelf());
    engine.runFor(0.2, kDt);
    EXPECT_FALSE(toast.activeSelf()) << "real time runs on through the pause";

    toast.setActive(true);  // shown again: the timer starts over
    engine.runFor(1.0, kDt);
    EXPECT_TRUE(toast.activeSelf());
    engine.runFor(0.6, kDt);
    EXPECT_FALSE(toast.activeSelf());
}

TEST_F(DelayedActionsTest, AutoDisablerHidesAtOnceOnATapAndTheOldTimerDoesNotHideItLater) {
    GameObject& toast = engine.createObject("Toast");
    toast.setActive(false);
    auto& d = toast.addComponent<AutoDisabler>();
    d.enableDuration = 2.0f;
    toast.setActive(true);
    engine.runFor(0.5, kDt);
    Input::touchBegan(0, Vec2(300, 200));
    engine.step(kDt);
    EXPECT_FALSE(toast.activeSelf());
    // The touch ends before the toast is shown again, so the second showing starts with no finger
    // down. The first timer, due at 2 s, would strike about 1.47 s into the second showing, which
    // the check at 1.7 s would catch.
    Input::touchEnded(0, Vec2(300, 200));
    engine.step(kDt);

    toast.setActive(true);
    engine.runFor(1.7, kDt);
    EXPECT_TRUE(toast.activeSelf()) << "shown 1.7 s ago; the first showing's timer is gone";
    engine.runFor(0.4, kDt);
    EXPECT_FALSE(toast.activeSelf());
}

TEST_F(DelayedActionsTest, AutoDisabler1IgnoresTapsAndHidesOnTime) {
    GameObject& toast = engine.createObject("Toast");
    toast.setActive(false);
    toast.addComponent<AutoDisabler1>().enableDuration = 1.0f;
    Time::setTimeScale(0.0f);
    toast.setActive(true);
    // The button stays down throughout and time is paused, so neither a press nor the time scale
    // may affect the one-second limit.
    Input::setMouseButton(0, true);
    engine.runFor(0.5, kDt);
    EXPECT_TRUE(toast.activeSelf());
    engine.runFor(0.6, kDt);
    EXPECT_FALSE(toast.activeSelf());
}

TEST_F(DelayedActionsTest, DestroyMeRemovesItsObjectAfterAFifthOfASecond) {
    GameObject& g = engine.createObject("Spark");
    g.addComponent<DestroyMe>();
    engine.runFor(0.15, kDt);
    EXPECT_NE(engine.find("Spark"), nullptr);
    engine.runFor(0.1, kDt);
    EXPECT_EQ(engine.find("Spark"), nullptr);
}
