/*
 * Exercises the Animation component by running a small engine for a known number of equal frames
 * and reading back what the clips did: transform values, isPlaying() and the calls recorded by a
 * Receiver on the same object. The fixture builds that object; a test then adds clips, starts them
 * with play() or crossFade(), and steps with frames(), since playback advances inside
 * engine.run(). Expected values are therefore frame count times dt, put through the clip's keys. A
 * second fixture adds a camera and a rendered arm to test what culling holds back and what it lets
 * run on.
 */
#include <gtest/gtest.h>

#include "AnimTestSupport.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Registry.hpp"

using namespace platform;
using namespace animtest;

namespace {

// gtest builds a new fixture for each test, so no clip or recorded call carries over from one test
// to the next. The pointers are filled in SetUp() and refer to things made through engine.
struct AnimationTest : ::testing::Test {
    Engine engine;
    GameObject* go = nullptr;
    Animation* anim = nullptr;
    Receiver* receiver = nullptr;

    void SetUp() override {
        registerAll();
        go = &engine.createObject("Guard");
        receiver = &go->addComponent<Receiver>();
        anim = &go->addComponent<Animation>();
    }
    float x() const { return go->transform().localPosition().x; }
    void frames(int n, double dt) { engine.run(n, dt); }
};

}  // namespace

// The event must fire at 0.25 s into each one-second loop whatever the step size: landing on it
// must not fire it twice, and stepping over it must not lose it.
TEST_F(AnimationTest, LoopingEventFiresOncePerLoopWhetherFramesHitOrStraddleIt) {
    // 0.125 lands exactly on the event; 0.1 and 0.3 straddle it; 0.25 hits it every fourth frame.
    for (double dt : {0.125, 0.1, 0.3, 0.25}) {
        SCOPED_TRACE(dt);
        // Calls kept from the previous step size would be added to this pass's count of four.
        receiver->calls.clear();
        auto clip = slide("loop", 1.0f, WrapMode::Loop);
        clip->addEvent(0.25f, "Hit", Arg::ofInt(7));
        anim->addClip(clip);
        receiver->watched = "loop";
        // The previous pass leaves a looping clip running. The times checked below count from
        // zero, so playback has to begin anew.
        anim->stop();
        ASSERT_TRUE(anim->play("loop"));
        // Adding 0.5 rounds to the nearest whole frame. A dt of 0.3 gives 12 frames, or 3.6 s,
        // which is past the fourth hit at 3.25 and short of a fifth at 4.25.
        const int n = static_cast<int>(3.5 / dt + 0.5);  // four passes: 0.25, 1.25, 2.25, 3.25
        frames(n, dt);
        ASSERT_EQ(receiver->count("Hit"), 4u);
        for (size_t i = 0; i < receiver->calls.size(); ++i) {
            const Call& c = receiver->calls[i];
            EXPECT_EQ(c.arg.kind, Arg::Kind::Int);
            EXPECT_EQ(c.arg.i, 7);
            // Fired in the frame whose span holds the event's time in loop i.
            EXPECT_GE(c.stateTime, 0.25f + i - 1e-4f);
            // State time keeps counting across loops, so loop i adds i seconds. With dt 0.3 the
            // second hit, at 1.25, falls in the frame from 1.2 to 1.5 and may be seen as late as
            // 1.5, under the bound of 1.55. The slack absorbs rounding.
            EXPECT_LT(c.stateTime, 0.25f + i + dt + 1e-4f);
        }
    }
}

// Both ends of a clip count as inside it: an event at time 0 is not skipped by the first step, and
// one at exactly the length fires before Once stops the clip.
TEST_F(AnimationTest, EventAtTheStartFiresWhenPlaybackBegins) {
    auto clip = slide("once", 0.5f, WrapMode::Once);
    clip->addEvent(0.0f, "Mark", Arg::ofString("begin"));
    clip->addEvent(0.5f, "Mark", Arg::ofString("end"));
    anim->addClip(clip);
    anim->play("once");
    // Ten frames cover 1.25 s, well past the 0.5 s clip, so an event sent twice would show up as a
    // third call.
    frames(10, 0.125);
    ASSERT_EQ(receiver->calls.size(), 2u);
    EXPECT_EQ(receiver->calls[0].arg.s, "begin");
    EXPECT_EQ(receiver->calls[1].arg.s, "end");
    EXPECT_FALSE(anim->isPlaying());
}

// Each clip holds a constant x, 0 or 10, so the blended position shows the weights directly,
// whatever the two playheads are doing.
TEST_F(AnimationTest, CrossFadeBlendsWeightsOverItsDuration) {
    anim->addClip(slide("idle", 1.0f, WrapMode::Loop, 0.0f, 0.0f));
    anim->addClip(slide("walk", 1.0f, WrapMode::Loop, 10.0f, 10.0f));
    anim->play("idle");
    frames(2, 0.125);
    EXPECT_FLOAT_EQ(x(), 0.0f);

    anim->crossFade("walk", 0.5f);
    // Two frames are 0.25 s of a 0.5 s fade, so both weights stand at one half and x is 0.5 * 0 +
    // 0.5 * 10 = 5. The third frame brings walk to 0.75 and x to 7.5.
    frames(2, 0.125);
    EXPECT_NEAR(anim->state("idle")->weight, 0.5f, 1e-5f);
    EXPECT_NEAR(anim->state("walk")->weight, 0.5f, 1e-5f);
    EXPECT_NEAR(x(), 5.0f, 1e-4f);
    frames(1, 0.125);
    EXPECT_NEAR(x(), 7.5f, 1e-4f);
    frames(1, 0.125);
    EXPECT_FLOAT_EQ(anim->state("walk")->weight, 1.0f);
    EXPECT_FALSE(anim->isPlaying("idle")) << "the faded-out clip stops";
    EXPECT_TRUE(anim->isPlaying("walk"));
    EXPECT_FLOAT_EQ(x(), 10.0f);
}

TEST_F(AnimationTest, BackwardsPlaybackStartsAtTheEndAndReachesTheStartAndItsEvent) {
    auto clip = slide("door", 1.0f, WrapMode::Once);
    clip->addEvent(0.0f, "Mark", Arg::ofString("closed"));
    clip->addEvent(0.5f, "Mark", Arg::ofString("half"));
    anim->addClip(clip);
    // The speed is set before play(), because its sign decides which end playback starts from.
    // With -1 the first 0.25 s step leads from 1.0 down to 0.75.
    anim->state("door")->speed = -1.0f;
    anim->play("door");
    frames(1, 0.25);
    EXPECT_FLOAT_EQ(anim->state("door")->time(), 0.75f);
    EXPECT_FLOAT_EQ(x(), 0.75f);
    frames(1, 0.25);  // lands exactly on 0.5
    // This step leaves 0.5 after the last one landed on it. The single call below shows that the
    // event belongs to one of the two steps, not to both.
    frames(1, 0.25);
    ASSERT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(receiver->calls[0].arg.s, "half");
    // The first of these frames reaches 0 and the second would go beyond it, so the clip has ended
    // and keeps its start pose.
    frames(2, 0.25);
    ASSERT_EQ(receiver->calls.size(), 2u);
    EXPECT_EQ(receiver->calls[1].arg.s, "closed");
    EXPECT_FLOAT_EQ(x(), 0.0f);
    EXPECT_FALSE(anim->isPlaying());
    // A stopped clip must stay silent, even though its playhead rests on the event at 0.
    frames(4, 0.25);
    EXPECT_EQ(receiver->calls.size(), 2u);
}

TEST_F(AnimationTest, WrapModesDecideWhatHappensPastTheEnd) {
    struct Case {
        WrapMode mode;
        double played;
        float x;
        bool playing;
    };
    // With a one-second clip, 1.25 s played is 0.25 into the second pass. Loop shows that as 0.25,
    // while PingPong is on its way back and shows 1 - 0.25 = 0.75. At 2.25 PingPong runs forwards
    // again and gives 0.25.
    const Case cases[] = {
        {WrapMode::Once, 1.5, 1.0f, false},  // stops, leaving the last pose
        {WrapMode::Loop, 1.25, 0.25f, true},     {WrapMode::PingPong, 1.25, 0.75f, true},
        {WrapMode::PingPong, 2.25, 0.25f, true}, {WrapMode::ClampForever, 1.5, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(wrapModeName(c.mode)) + " " + std::to_string(c.played));
        // Every case reuses the name "c", so the clip added here has to take the place of the one
        // before it, wrap mode included.
        anim->addClip(slide("c", 1.0f, c.mode));
        anim->play("c");
        frames(static_cast<int>(c.played / 0.125 + 0.5), 0.125);
        EXPECT_NEAR(x(), c.x, 1e-4f);
        EXPECT_EQ(anim->isPlaying("c"), c.playing);
        // The looping, ping-pong and clamped cases are still playing at this point. Stopping lets
        // the next case start from time zero.
        anim->stop();
    }
    // The state may override the clip's own wrap mode.
    anim->addClip(slide("c", 1.0f, WrapMode::Once));
    anim->state("c")->wrapMode = WrapMode::Loop;
    anim->play("c");
    frames(10, 0.125);
    EXPECT_NEAR(x(), 0.25f, 1e-4f);
    // Only the pose wraps. The state's own time runs on, so 1.25 s of a one-second clip reads as
    // 1.25 and not 0.25.
    EXPECT_NEAR(anim->state("c")->normalizedTime(), 1.25f, 1e-4f);
}

TEST_F(AnimationTest, SettingTimeToLengthJumpsToTheEnd) {
    auto clip = slide("death", 1.4f, WrapMode::ClampForever, 0.0f, 2.0f);
    clip->addEvent(0.7f, "Mark", Arg::ofString("skipped"));
    anim->addClip(clip);
    anim->play("death");
    AnimationState* s = anim->state("death");
    // Taking the length from the state gives exactly the value it holds, so the playhead is at the
    // end and not a rounding step short of it.
    s->setTime(s->length());
    // No frame has run since play(), so without this call the transform would not yet show the new
    // time.
    anim->sample();
    EXPECT_FLOAT_EQ(x(), 2.0f) << "sample() shows the pose at once";
    frames(3, 1.0 / 60);
    EXPECT_FLOAT_EQ(x(), 2.0f);
    EXPECT_TRUE(anim->isPlaying("death")) << "ClampForever holds the last frame";
    EXPECT_GE(s->normalizedTime(), 1.0f);
    EXPECT_TRUE(receiver->calls.empty()) << "jumping does not fire the events it skipped";

    // With Once the clip ends on the next frame, leaving the end pose.
    anim->addClip(slide("fall", 1.0f, WrapMode::Once, 0.0f, 3.0f));
    anim->play("fall");
    // The playhead is put at the end by hand. The following frame has only to notice that the clip
    // is over, and must still write x = 3 before stopping it.
    anim->state("fall")->setTime(1.0f);
    frames(1, 1.0 / 60);
    EXPECT_FLOAT_EQ(x(), 3.0f);
    EXPECT_FALSE(anim->isPlaying("fall"));
}

TEST_F(AnimationTest, PlayAutomaticallyStartsTheDefaultClipAndScaledTimeDrivesIt) {
    GameObject& g = engine.createObject("Fan");
    {
        // The object wakes when this block closes. The clip must be assigned before then, since
        // nothing here calls play() and the start depends on the clip found at waking.
        Engine::ActivationBatch batch(engine);  // as the scene loader fills fields before waking
        auto& a = g.addComponent<Animation>();
        a.clip = slide("spin", 2.0f, WrapMode::Loop, 0.0f, 2.0f);
    }
    auto* a = g.getComponent<Animation>();
    // The clip moves 2 units in 2 s, so x equals the scaled seconds played: 0.5 after four frames.
    // At a time scale of 2 one frame of 0.125 counts as 0.25 and gives 0.75.
    frames(4, 0.125);
    EXPECT_TRUE(a->isPlaying("spin"));
    EXPECT_NEAR(g.transform().localPosition().x, 0.5f, 1e-4f);
    engine.clock().setTimeScale(0.0f);
    frames(4, 0.125);
    EXPECT_NEAR(g.transform().localPosition().x, 0.5f, 1e-4f) << "paused with the game";
    engine.clock().setTimeScale(2.0f);
    frames(1, 0.125);
    EXPECT_NEAR(g.transform().localPosition().x, 0.75f, 1e-4f);
}

// Layers are resolved per animated property. Aim, on layer 1, has a key for Arm alone, so Arm
// follows aim while Leg still gets walk's rotation.
TEST_F(AnimationTest, HigherLayerOverridesOnlyWhatItAnimates) {
    GameObject& arm = engine.createObject("Arm", &go->transform());
    GameObject& leg = engine.createObject("Leg", &go->transform());
    auto walk = std::make_shared<AnimationClip>("walk", 1.0f, WrapMode::Loop);
    walk->addRotationKey("Arm", 0.0f, {20, 0, 0});
    walk->addRotationKey("Leg", 0.0f, {-30, 0, 0});
    auto aim = std::make_shared<AnimationClip>("aim", 1.0f, WrapMode::Loop);
    aim->addRotationKey("Arm", 0.0f, {-90, 0, 0});
    anim->addClip(walk);
    // The layer is set before either clip is played. On a shared layer, play("aim") would stop
    // walk.
    anim->addClip(aim)->layer = 1;
    anim->play("walk");
    anim->play("aim");
    frames(1, 0.1);
    EXPECT_TRUE(anim->isPlaying("walk")) << "play stops only its own layer";
    EXPECT_NEAR(math::angle(arm.transform().localRotation(), math::euler(-90, 0, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(math::angle(leg.transform().localRotation(), math::euler(-30, 0, 0)), 0.0f, 0.05f);
    // Half weight on the upper layer leaves the other half to the layer below.
    anim->state("aim")->weight = 0.5f;
    // Arm now mixes both layers about one axis: 0.5 * -90 + 0.5 * 20 = -35 degrees.
    frames(1, 0.1);
    EXPECT_NEAR(math::angle(arm.transform().localRotation(), math::euler(-35, 0, 0)), 0.0f, 0.05f);
}

TEST_F(AnimationTest, ActiveFlagAndFloatFieldTracksDriveTheirTargets) {
    GameObject& flash = engine.createObject("Flash", &go->transform());
    auto& lamp = flash.addComponent<Receiver>();
    auto clip = std::make_shared<AnimationClip>("fire", 1.0f, WrapMode::Once);
    clip->addActiveKey("Flash", 0.0f, true);
    clip->addActiveKey("Flash", 0.5f, false);
    clip->addFloatKey("Flash", "Receiver", "intensity", 0.0f, 4.0f);
    clip->addFloatKey("Flash", "Receiver", "intensity", 0.5f, 0.0f);
    anim->addClip(clip);
    // Starting inactive means that only the clip's key at time 0 can turn the object on. The track
    // must therefore find its target while it is inactive.
    flash.setActive(false);
    anim->play("fire");
    // A float track interpolates, so halfway from 4 to 0 it gives 2. An active track has no
    // in-between and holds true until the key at 0.5, which the next frame reaches exactly.
    frames(1, 0.25);
    EXPECT_TRUE(flash.activeSelf());
    EXPECT_NEAR(lamp.intensity, 2.0f, 1e-4f);
    frames(1, 0.25);
    EXPECT_FALSE(flash.activeSelf());
}

// A clip playing alone at full weight is written without the blend; the pose must be the one the
// blend gives, to the bit. The same clip is played alone, and again under an upper layer that
// animates something else, which sends it through the blend.
TEST_F(AnimationTest, AClipAloneAtFullWeightPosesAsTheBlendDoes) {
    struct Case {
        const char* what;
        bool twoTracksOnOneProperty;
    };
    const Case cases[] = {{"one track per property", false}, {"two tracks on one property", true}};
    for (const Case& c : cases) {
        struct Pose {
            Vec3 pos;
            Quat rot;
            Vec3 scale;
            bool flashOn;
            float intensity;
        };
        // Each run builds its own engine and hierarchy, so the two runs share no state and differ
        // only in whether the upper layer plays.
        auto run = [&](bool underAnotherLayer) {
            Engine e;
            GameObject& root = e.createObject("Guard");
            auto& a = root.addComponent<Animation>();
            GameObject& arm = e.createObject("Arm", &root.transform());
            GameObject& flash = e.createObject("Flash", &arm.transform());
            e.createObject("Head", &root.transform());
            auto& lamp = flash.addComponent<Receiver>();
            // The rest pose sits on the other hemisphere from the keys: samples are flipped to it.
            arm.transform().setLocalRotation(-math::euler(0, 10, 0));
            std::string text = R"({"length": 1, "wrapMode": "Loop", "tracks": [
                {"path": "Arm", "property": "localRotation", "keys": [[0, -25, 3, 0], [0.4, 30, -7, 2], [1, -25, 3, 0]]},
                {"path": "", "property": "localPosition", "keys": [[0, 0.1, -0.3, 0.7], [1, -0.2, 0.4, 0.9]]},
                {"path": "Arm", "property": "localScale", "keys": [[0, 1, 1, 1], [1, 1.3, 0.7, 1]]},
                {"path": "Arm/Flash", "property": "active", "keys": [[0, false], [0.3, true]]},
                {"path": "Arm/Flash", "component": "Receiver", "field": "intensity", "keys": [[0, 4], [1, 1]]})";
            // A second track on Arm's rotation makes two tracks write one property within a single
            // clip. Both ways of writing the pose must settle that alike.
            if (c.twoTracksOnOneProperty)
                text += R"(, {"path": "Arm", "property": "localRotation", "keys": [[0, 0, 0, 0], [1, 50, 0, 0]]})";
            text += "]}";
            std::string error;
            auto clip = AnimationClip::parse(text, "walk.json", error);
            if (!clip) {
                // gtest's ASSERT macros return void and cannot be used in a lambda that returns a
                // value, so the failure is recorded by hand.
                ADD_FAILURE() << error;
                return std::vector<Pose>{};
            }
            clip->setName("walk");
            a.addClip(clip);
            if (underAnotherLayer) {
                // Head is not among the recorded values, so this clip changes the way the pose is
                // computed without changing anything compared below.
                auto nod = std::make_shared<AnimationClip>("nod", 1.0f, WrapMode::Loop);
                nod->addRotationKey("Head", 0.0f, {5, 0, 0});
                nod->addRotationKey("Head", 1.0f, {-5, 0, 0});
                a.addClip(nod)->layer = 1;
                a.play("nod");
            }
            a.play("walk");
            std::vector<Pose> poses;
            // Forty frames of 1/30 s are about 1.33 s, which takes the one-second clip through its
            // loop point.
            for (int i = 0; i < 40; ++i) {
                e.run(1, 1.0 / 30.0);
                poses.push_back({root.transform().localPosition(), arm.transform().localRotation(),
                                 arm.transform().localScale(), flash.activeSelf(), lamp.intensity});
            }
            return poses;
        };
        const std::vector<Pose> alone = run(false);
        const std::vector<Pose> blended = run(true);
        ASSERT_EQ(alone.size(), blended.size());
        for (size_t i = 0; i < alone.size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(alone[i].pos[k], blended[i].pos[k]) << c.what << ", frame " << i;
                EXPECT_EQ(alone[i].scale[k], blended[i].scale[k]) << c.what << ", frame " << i;
            }
            for (int k = 0; k < 4; ++k) EXPECT_EQ(alone[i].rot[k], blended[i].rot[k]) << c.what << ", frame " << i;
            EXPECT_EQ(alone[i].flashOn, blended[i].flashOn) << c.what << ", frame " << i;
            EXPECT_EQ(alone[i].intensity, blended[i].intensity) << c.what << ", frame " << i;
        }
        // The pose moved, and the rotation stayed on its rest pose's side.
        EXPECT_NE(alone.front().pos.x, alone.back().pos.x) << c.what;
        // A quaternion and its negation are the same rotation, so only the sign of the dot product
        // tells the sides apart. The rest pose was the negated one, hence less than zero.
        EXPECT_LT(glm::dot(alone.back().rot, math::euler(0, 10, 0)), 0.0f) << c.what;
    }
}

TEST_F(AnimationTest, MissingNamesAreSkippedWithADebugLine) {
    LogCapture log;
    // The console is silenced while the expected complaints are logged, and switched back on at
    // the end because the setting is static and outlives the test.
    Log::setConsole(false);
    auto clip = std::make_shared<AnimationClip>("odd", 1.0f, WrapMode::Loop);
    clip->addPositionKey("NoSuchChild", 0.0f, {1, 2, 3});
    clip->addEvent(0.1f, "NoSuchMethod");
    anim->addClip(clip);
    EXPECT_FALSE(anim->play("nope"));
    EXPECT_EQ(anim->state("nope"), nullptr);
    anim->crossFade("nope", 0.2f);
    anim->stop("nope");
    EXPECT_TRUE(log.contains("no clip named 'nope'"));
    EXPECT_TRUE(anim->play("odd"));
    // 150 frames are 2.5 s, so the event at 0.1 comes round three times, yet its message may be
    // logged once only.
    frames(150, 1.0 / 60);  // more than two loops
    EXPECT_TRUE(log.contains("'NoSuchChild'"));
    EXPECT_EQ(log.count("no component has a method 'NoSuchMethod'"), 1u) << "reported once, not every loop";
    Log::setConsole(true);
}

TEST_F(AnimationTest, EventReceiverMayDestroyTheObject) {
    // A handler that destroys its own object in the middle of event delivery. It has to be
    // registered, because events find their method by name.
    struct Killer : Behaviour {
        static void describe(TypeBuilder<Killer>& t) { t.method("Die", &Killer::Die); }
        void Die() { gameObject().engine()->destroyImmediate(gameObject()); }
    };
    Registry::instance().add<Killer>();
    GameObject& g = engine.createObject("Victim");
    g.addComponent<Killer>();
    auto& a = g.addComponent<Animation>();
    auto clip = slide("hit", 0.5f, WrapMode::Loop);
    clip->addEvent(0.1f, "Die");
    clip->addEvent(0.2f, "Die");
    a.addClip(clip);
    a.play("hit");
    Ref<GameObject> ref(&g);
    // The first 0.25 s frame spans both events. The first one destroys the object, so the second
    // must not be sent to it. From here on g and a are dangling, and only ref may be read.
    frames(20, 0.25);
    EXPECT_FALSE(ref);
}

// A guard 10 m in front of a camera at the origin, whose clip swings his arm along x; the camera
// can turn away from him.
struct AnimationCullingTest : AnimationTest {
    GameObject* arm = nullptr;
    GameObject* eye = nullptr;

    void SetUp() override {
        // The base fixture comes first, since it creates the go and anim used below.
        AnimationTest::SetUp();
        go->transform().setPosition({0, 0, 10});
        arm = &engine.createObject("Arm", &go->transform());
        // BasedOnRenderers judges visibility by renderers, so the arm needs one.
        arm->addComponent<MeshRenderer>();
        eye = &engine.createObject("Eye");
        eye->addComponent<Camera>();
        auto clip = std::make_shared<AnimationClip>("swing", 1.0f, WrapMode::Loop);
        clip->addPositionKey("Arm", 0.0f, {0, 0, 0});
        clip->addPositionKey("Arm", 1.0f, {1, 0, 0});
        clip->addEvent(0.5f, "Hit");
        anim->addClip(clip);
        anim->cullingType = AnimationCullingType::BasedOnRenderers;
        ASSERT_TRUE(anim->play("swing"));
    }
    float armX() const { return arm->transform().localPosition().x; }
    // The guard stands at z = 10 and is in view at zero yaw. Half a turn puts him behind the
    // camera.
    void lookBehind(bool away) { eye->transform().setRotation(math::euler(0, away ? 180.0f : 0.0f, 0)); }
};

TEST_F(AnimationCullingTest, OutOfViewThePoseRestsWhilePlayheadAndEventsRunOn) {
    frames(2, 0.1);
    EXPECT_NEAR(armX(), 0.2f, 1e-4f);
    lookBehind(true);
    // These frames carry the playhead from 0.2 to 0.7, past the event at 0.5, while the arm keeps
    // the pose from 0.2. One frame in view then gives 0.8, not 0.3.
    frames(5, 0.1);
    EXPECT_NEAR(armX(), 0.2f, 1e-4f) << "the pose was written with nobody looking";
    EXPECT_EQ(receiver->count("Hit"), 1u) << "events fire out of view";
    lookBehind(false);
    frames(1, 0.1);
    EXPECT_NEAR(armX(), 0.8f, 1e-4f) << "back in view, the pose is where the playhead is";
}

TEST_F(AnimationCullingTest, WhatStillAnimatesOutOfView) {
    struct Case {
        const char* what;
        AnimationCullingType type;
        bool camera;
    };
    for (const Case& c : {Case{"always animated", AnimationCullingType::AlwaysAnimate, true},
                          Case{"no camera to judge by", AnimationCullingType::BasedOnRenderers, false}}) {
        SCOPED_TRACE(c.what);
        anim->cullingType = c.type;
        eye->setActive(c.camera);
        lookBehind(true);
        // The clip plays on from one case to the next, so it is rewound to make three frames mean
        // x = 0.3 in both.
        anim->state("swing")->setTime(0.0f);
        frames(3, 0.1);
        EXPECT_NEAR(armX(), 0.3f, 1e-4f);
    }
}

TEST_F(AnimationCullingTest, AClipThatEndsOutOfViewLeavesItsLastPose) {
    auto once = std::make_shared<AnimationClip>("fall", 0.3f, WrapMode::Once);
    once->addPositionKey("Arm", 0.0f, {0, 0, 0});
    once->addPositionKey("Arm", 0.3f, {0, -2, 0});
    anim->addClip(once);
    ASSERT_TRUE(anim->play("fall"));
    frames(1, 0.1);
    lookBehind(true);
    // The clip ends at 0.3 s, unseen. Had its end pose been held back, nothing would write it
    // later and the arm would stay near y = -0.67, where the one visible frame left it.
    frames(5, 0.1);
    EXPECT_NEAR(arm->transform().localPosition().y, -2.0f, 1e-4f);
}
