/*
 * Checks single tweens from creation to kill: delay, easing, loops, time scales, targets, relative
 * and reversed ends, shakes and callbacks. Most tests make a tween on the fixture's box, step the
 * engine by whole quarter-second frames and compare the value with one worked out by hand, often
 * with linear easing to keep that simple. A shared counter records how often each callback fired.
 * Several tests also keep using a handle after its tween, its target or its engine is gone,
 * because a handle doesn't keep the tween alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/Tweens.hpp"

using namespace platform;

namespace {

constexpr double kDt = 0.25;  // exact in binary: frame times add up without drift

// Member order matters: the box is created from the engine and the transform is taken from the
// box, and members are initialised from top to bottom.
struct TweenTest : ::testing::Test {
    Engine engine;
    GameObject& box = engine.createObject("Box");
    Transform& tr = box.transform();

    void runFor(double seconds) { engine.runFor(seconds, kDt); }
};

struct Counter {
    int starts = 0, updates = 0, completes = 0, kills = 0;
    // Being a template, it takes whichever handle type offers these four hooks. The callbacks
    // capture this counter's address, so a copy of the counter would not go on counting.
    template <class H>
    H& watch(H& h) {
        h.onStart([this] { ++starts; })
            .onUpdate([this] { ++updates; })
            .onComplete([this] { ++completes; })
            .onKill([this] { ++kills; });
        return h;
    }
};

void expectVec(const Vec3& got, const Vec3& want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace

TEST_F(TweenTest, StartsAfterDelayEndsExactlyAndCallsEachCallbackOnce) {
    tr.setPosition({1, 0, 0});
    Counter c;
    Tween t = Tweens::move(tr, {5, 0, 0}, 1.0f).setEase(Ease::Linear).setDelay(0.5f);
    c.watch(t);
    runFor(0.25);
    EXPECT_EQ(c.starts, 0) << "still inside the delay";
    runFor(0.25);
    EXPECT_EQ(c.starts, 1) << "starts as the delay ends";
    // The frame that uses up the delay starts the tween at time 0, so the box hasn't moved yet.
    expectVec(tr.position(), {1, 0, 0});
    runFor(0.5);
    EXPECT_EQ(c.starts, 1);
    expectVec(tr.position(), {3, 0, 0});
    // Elapsed time leaves out the delay: one second has passed since creation, but only half a
    // second of tweening, which puts x halfway from 1 to 5.
    EXPECT_FLOAT_EQ(t.elapsed(), 0.5f);
    EXPECT_TRUE(t.isPlaying());
    runFor(0.5);
    // A tolerance of 0 asks for the exact end value, not one that is merely close.
    expectVec(tr.position(), {5, 0, 0}, 0.0f);
    EXPECT_EQ(c.completes, 1);
    EXPECT_EQ(c.kills, 1);
    EXPECT_FALSE(t.isActive());
    runFor(1.0);
    EXPECT_EQ(c.starts, 1);
    EXPECT_EQ(c.completes, 1);
    EXPECT_EQ(c.kills, 1);
    // A kept handle is harmless after the end.
    t.pause();
    t.restart();
    t.complete();
    t.kill();
    t.setEase(Ease::InQuad).setLoops(3);
    EXPECT_FALSE(t.isPlaying());
    EXPECT_EQ(c.completes, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Tweens::localMove(tr, {4, 0, 0}, 1.0f);
    runFor(0.5);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, and 0.75 of 4 is 3; a linear default would
    // give 2.
    EXPECT_NEAR(tr.localPosition().x, 3.0f, 1e-5f);
}

namespace {
// One row of the loop table. Sample times must rise, be multiples of kDt and lie before total,
// because the test steps from one to the next and then expects the tween to be still active.
struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    std::vector<std::pair<double, float>> samples;  // time since start, value
    float final;
    double total;
};
}  // namespace

TEST_F(TweenTest, LoopsReplayFlipOrAddEachCycle) {
    // One loop lasts 1 second and covers 0 to 10. At 1.25 a restart is back at 2.5, a yoyo is
    // coming down through 7.5, and an incremental loop has added a second stretch, 10 + 2.5. An
    // even number of yoyo loops ends at the start value, an odd number at the end value.
    const LoopCase cases[] = {
        {"restart x3", LoopType::Restart, 3, {{0.25, 2.5f}, {1.25, 2.5f}, {2.5, 5.0f}}, 10.0f, 3.0},
        {"yoyo x2", LoopType::Yoyo, 2, {{0.25, 2.5f}, {1.25, 7.5f}, {1.75, 2.5f}}, 0.0f, 2.0},
        {"yoyo x3", LoopType::Yoyo, 3, {{1.5, 5.0f}, {2.25, 2.5f}}, 10.0f, 3.0},
        {"incremental x2", LoopType::Incremental, 2, {{0.5, 5.0f}, {1.25, 12.5f}}, 20.0f, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row keeps one case's tweens and time out of the next.
        Engine e;
        GameObject& g = e.createObject("G");
        Counter n;
        Tween t = Tweens::localMove(g.transform(), {10, 0, 0}, 1.0f).setEase(Ease::Linear).setLoops(c.loops, c.type);
        n.watch(t);
        double now = 0.0;
        for (auto [at, want] : c.samples) {
            e.runFor(at - now, kDt);
            now = at;
            EXPECT_NEAR(g.transform().localPosition().x, want, 1e-4f) << "at " << at;
        }
        EXPECT_TRUE(t.isActive());
        e.runFor(c.total - now, kDt);
        EXPECT_NEAR(g.transform().localPosition().x, c.final, 1e-5f);
        EXPECT_FALSE(t.isActive());
        EXPECT_EQ(n.starts, 1);
        EXPECT_EQ(n.completes, 1);
        EXPECT_EQ(n.kills, 1);
    }
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteUntilKilled) {
    Counter c;
    Tween t = Tweens::localMove(tr, {0, 4, 0}, 1.0f).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo);
    c.watch(t);
    runFor(10.25);
    EXPECT_TRUE(t.isActive());
    // At 10.25 seconds ten loops are done and the eleventh, number 10 counted from 0, is a quarter
    // through: 4 * 0.25 = 1. One second later the odd loop has come down from 4 to 3.
    EXPECT_EQ(t.completedLoops(), 10);
    EXPECT_NEAR(tr.localPosition().y, 1.0f, 1e-4f) << "an even loop runs forwards";
    runFor(1.0);
    EXPECT_NEAR(tr.localPosition().y, 3.0f, 1e-4f) << "an odd loop runs backwards";
    EXPECT_EQ(c.completes, 0);
    t.kill();
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(c.completes, 0);
    EXPECT_EQ(c.kills, 1);
    const float y = tr.localPosition().y;
    runFor(1.0);
    // Compared exactly: a killed tween must leave the value untouched, not just nearly so.
    EXPECT_EQ(tr.localPosition().y, y);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroWhileScaledOnesFreeze) {
    GameObject& other = engine.createObject("Other");
    Counter scaledCalls;
    Tween scaled = Tweens::localMove(tr, {1, 0, 0}, 1.0f).setEase(Ease::Linear);
    scaledCalls.watch(scaled);
    Tween real = Tweens::localMove(other.transform(), {1, 0, 0}, 1.0f).setEase(Ease::Linear).setUpdate(true);
    engine.clock().setTimeScale(0.0f);
    runFor(0.5);
    EXPECT_EQ(tr.localPosition().x, 0.0f);
    EXPECT_EQ(scaledCalls.starts, 0);
    EXPECT_EQ(scaledCalls.updates, 0) << "a frozen tween does not report updates";
    EXPECT_NEAR(other.transform().localPosition().x, 0.5f, 1e-5f);
    runFor(0.5);
    EXPECT_FALSE(real.isActive());
    EXPECT_TRUE(scaled.isActive());
    engine.clock().setTimeScale(0.5f);
    runFor(1.0);
    // Nothing was gained while frozen, so one real second at scale 0.5 brings the tween to 0.5 and
    // no further.
    EXPECT_NEAR(tr.localPosition().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, PerTweenTimeScaleMultipliesTheGamesTimeScale) {
    GameObject& other = engine.createObject("Other");
    Tween fast = Tweens::localMove(tr, {1, 0, 0}, 1.0f).setEase(Ease::Linear).setTimeScale(2.0f);
    Tween slowReal =
        Tweens::localMove(other.transform(), {1, 0, 0}, 1.0f).setEase(Ease::Linear).setTimeScale(0.5f).setUpdate(true);
    engine.clock().setTimeScale(0.5f);
    runFor(0.5);
    EXPECT_NEAR(tr.localPosition().x, 0.5f, 1e-5f);                  // 0.5 s x 0.5 x 2
    EXPECT_NEAR(other.transform().localPosition().x, 0.25f, 1e-5f);  // real time x 0.5
    fast.setTimeScale(0.0f);
    runFor(0.5);
    EXPECT_NEAR(tr.localPosition().x, 0.5f, 1e-5f);
    // The game's scale doesn't apply to this tween: after one real second at its own rate of 0.5
    // it is only half done.
    EXPECT_TRUE(slowReal.isActive());
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    GameObject& other = engine.createObject("Other");
    Counter killed, kept;
    Tween a = Tweens::localMove(tr, {4, 0, 0}, 1.0f);
    Tween b = Tweens::scale(tr, 2.0f, 1.0f);
    float zoom = 1.0f;
    // A getter and setter pair says nothing about what it belongs to, so setTarget ties the tween
    // to the box; without it the kill below would not count this one.
    Tween c = Tweens::to([&] { return zoom; }, [&](float z) { zoom = z; }, 3.0f, 1.0f).setTarget(box);
    Tween d = Tweens::localMove(other.transform(), {4, 0, 0}, 1.0f);
    killed.watch(a);
    kept.watch(d);
    runFor(0.25);
    EXPECT_TRUE(Tweens::isTweening(box));
    EXPECT_EQ(Tweens::kill(box), 3) << "through the object: its transform's tweens and its own";
    EXPECT_FALSE(Tweens::isTweening(box));
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
    EXPECT_FALSE(c.isActive());
    EXPECT_EQ(killed.kills, 1);
    EXPECT_EQ(killed.completes, 0);
    const Vec3 p = tr.localPosition();
    runFor(0.5);
    // Half a second more must not move the box, which shows that the kill stopped the writes and
    // not just the handle.
    EXPECT_EQ(tr.localPosition(), p);
    EXPECT_TRUE(d.isActive());
    EXPECT_EQ(kept.kills, 0);
    // By the component, completing: it jumps to the end and reports completion.
    EXPECT_EQ(Tweens::kill(other.transform(), true), 1);
    EXPECT_EQ(other.transform().localPosition().x, 4.0f);
    EXPECT_EQ(kept.completes, 1);
    EXPECT_EQ(kept.kills, 1);
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

namespace {
// A minimal component with one float, for tweens that go through a getter and setter instead of a
// built-in property.
struct Gauge : Behaviour {
    float value = 0.0f;
};
}  // namespace

TEST_F(TweenTest, ATweenDiesWithItsTargetAndNeverWritesToIt) {
    Counter c;
    Tween t = Tweens::move(tr, {0, 0, 10}, 2.0f);
    c.watch(t);
    Gauge& gauge = box.addComponent<Gauge>();
    int writes = 0;
    // The lambdas hold a bare pointer, which can't tell when the component is freed. The setTarget
    // call at the end of the chain is what links the tween to the component's life.
    Gauge* raw = &gauge;
    Tween g = Tweens::to([raw] { return raw->value; },
                         [raw, &writes](float v) {
                             raw->value = v;
                             ++writes;
                         },
                         1.0f, 2.0f)
                  .setTarget(gauge);
    runFor(0.5);
    // Proves the tween was really writing; otherwise the equal counts further down would pass
    // without testing anything.
    ASSERT_GT(writes, 0);
    destroy(box);
    engine.step(kDt);  // the object goes at the end of this frame
    // Taken after that frame, since the object may still be written to until the frame ends.
    const int writesAtDeath = writes;
    runFor(1.0);  // with AddressSanitizer, a write to the freed object would fail here
    EXPECT_EQ(writes, writesAtDeath);
    // Only 1.75 of the 2 seconds have passed, so the tweens can't have run out by themselves: they
    // ended with the target. That is also why no completion is reported.
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(g.isActive());
    EXPECT_EQ(c.completes, 0);
    EXPECT_EQ(c.kills, 1);
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

TEST_F(TweenTest, DestroyingOnlyTheTargetComponentStopsItsTween) {
    Gauge& gauge = box.addComponent<Gauge>();
    Gauge* raw = &gauge;
    int writes = 0;
    Tween g = Tweens::to([raw] { return raw->value; },
                         [raw, &writes](float v) {
                             raw->value = v;
                             ++writes;
                         },
                         1.0f, 2.0f)
                  .setTarget(gauge);
    Tween m = Tweens::localMove(tr, {1, 0, 0}, 2.0f);
    runFor(0.5);
    destroy(gauge);
    engine.step(kDt);
    const int w = writes;
    runFor(0.5);
    EXPECT_EQ(writes, w);
    EXPECT_FALSE(g.isActive());
    EXPECT_TRUE(m.isActive()) << "the object lives on, and so does its transform's tween";
}

TEST_F(TweenTest, RelativeEndsAreOffsetsAndFromPlaysBackToTheCurrentValue) {
    tr.setLocalPosition({1, 0, 0});
    Tweens::localMove(tr, {0, 2, 0}, 1.0f).setRelative().setEase(Ease::Linear);
    runFor(1.0);
    expectVec(tr.localPosition(), {1, 2, 0});

    tr.setLocalScale(Vec3(1.0f));
    // With from() the given value becomes the start and the current value the end, so the scale
    // runs from 3 down to 1 and is 2 halfway.
    Tween f = Tweens::scale(tr, 3.0f, 1.0f).setEase(Ease::Linear).from();
    expectVec(tr.localScale(), Vec3(3.0f));  // at once, before the first step
    runFor(0.5);
    expectVec(tr.localScale(), Vec3(2.0f));
    runFor(0.5);
    expectVec(tr.localScale(), Vec3(1.0f));

    tr.setLocalPosition({1, 0, 0});
    // Relative and reversed together: the start is the current 1 plus the offset 5, so x jumps to
    // 6 and then returns to 1.
    Tweens::localMove(tr, {5, 0, 0}, 1.0f).setRelative().from().setEase(Ease::Linear);
    expectVec(tr.localPosition(), {6, 0, 0});
    runFor(1.0);
    expectVec(tr.localPosition(), {1, 0, 0});
}

TEST_F(TweenTest, PausePlayRestartAndComplete) {
    Counter c;
    Tween t = Tweens::localMove(tr, {4, 0, 0}, 1.0f).setEase(Ease::Linear);
    c.watch(t);
    runFor(0.5);
    t.pause();
    EXPECT_TRUE(t.isActive());
    EXPECT_FALSE(t.isPlaying());
    runFor(1.0);
    // The second spent paused doesn't count: x stays at 2 and later goes on from there.
    EXPECT_NEAR(tr.localPosition().x, 2.0f, 1e-5f);
    t.play();
    runFor(0.25);
    EXPECT_NEAR(tr.localPosition().x, 3.0f, 1e-5f);
    t.restart();
    EXPECT_EQ(tr.localPosition().x, 0.0f) << "back to the start value at once";
    runFor(0.25);
    EXPECT_NEAR(tr.localPosition().x, 1.0f, 1e-5f);
    EXPECT_EQ(c.starts, 1) << "a restart does not start it a second time";
    t.complete();
    EXPECT_EQ(tr.localPosition().x, 4.0f);
    EXPECT_EQ(c.completes, 1);
    EXPECT_EQ(c.kills, 1);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    Counter c;
    Tween t = Tweens::localMove(tr, {4, 0, 0}, 1.0f).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo);
    c.watch(t);
    runFor(1.5);  // on the way back
    t.complete();
    // At 1.5 seconds the yoyo is in its second loop, heading back, so completing it lands on that
    // loop's end, which is 0 and not 4.
    EXPECT_NEAR(tr.localPosition().x, 0.0f, 1e-5f);
    EXPECT_EQ(c.completes, 1);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, RotationsTurnTheShortWayUnlessRelative) {
    tr.setLocalEulerAngles({0, 350, 0});
    // From 350 to 10 the short way is 20 degrees forwards, so the halfway point is 0 and the box
    // faces +z.
    Tweens::localRotate(tr, {0, 10, 0}, 1.0f).setEase(Ease::Linear);
    runFor(0.5);
    expectVec(tr.forward(), {0, 0, 1}, 1e-4f);  // through 0, not back round through 180
    runFor(0.5);
    EXPECT_NEAR(tr.localEulerAngles().y, 10.0f, 1e-3f);

    GameObject& wheel = engine.createObject("Wheel");
    // Taken the short way, a turn of 360 degrees would be no turn at all. A relative rotation
    // keeps the full angle: 90 degrees after a quarter of the time, facing +x, and 180 after half.
    Tweens::rotate(wheel.transform(), {0, 360, 0}, 1.0f).setRelative().setEase(Ease::Linear);
    runFor(0.25);
    expectVec(wheel.transform().forward(), {1, 0, 0}, 1e-4f);
    runFor(0.25);
    expectVec(wheel.transform().forward(), {0, 0, -1}, 1e-4f);  // a full turn, half done
    runFor(0.5);
    expectVec(wheel.transform().forward(), {0, 0, 1}, 1e-4f);
}

TEST_F(TweenTest, ShakesStayWithinStrengthEndWhereTheyBeganAndRepeatForASeed) {
    // Runs one shake in an engine of its own and returns the offsets from the rest position. The
    // seed is set before the shake is created, so two runs with the same seed can be compared
    // frame by frame.
    auto shakeTrace = [](uint64_t seed) {
        Engine e;
        Tweens::setSeed(seed);
        GameObject& cam = e.createObject("Cam");
        cam.transform().setLocalPosition({0, 1.7f, 0});
        Tweens::shakePosition(cam.transform(), 1.0f, Vec3(0.5f, 0.5f, 0.0f), 20);
        std::vector<Vec3> trace;
        bool moved = false;
        for (int i = 0; i < 8; ++i) {
            // Eight frames of an eighth add up to exactly the shake's 1 second, so the last offset
            // recorded is the one at its end.
            e.step(1.0 / 8);
            const Vec3 off = cam.transform().localPosition() - Vec3(0, 1.7f, 0);
            EXPECT_LE(std::abs(off.x), 0.5f + 1e-5f);
            EXPECT_LE(std::abs(off.y), 0.5f + 1e-5f);
            EXPECT_EQ(off.z, 0.0f) << "no strength on z";
            // Guards against a shake that stays still, which would pass the limits above as well.
            moved = moved || glm::length(off) > 0.01f;
            trace.push_back(off);
        }
        EXPECT_TRUE(moved);
        EXPECT_NEAR(glm::length(trace.back()), 0.0f, 1e-5f) << "back at the start";
        return trace;
    };
    const auto a = shakeTrace(7);
    const auto b = shakeTrace(7);
    const auto c = shakeTrace(8);
    // Equal traces for seed 7 show that the motion can be repeated; the different one for seed 8
    // shows that the seed is really used.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    tr.setLocalEulerAngles({0, 90, 0});
    const Quat before = tr.localRotation();
    Tweens::shakeRotation(tr, 0.5f, Vec3(0, 0, 15));
    runFor(0.25);
    EXPECT_GT(math::angle(tr.localRotation(), before), 0.01f);
    runFor(0.25);
    EXPECT_NEAR(math::angle(tr.localRotation(), before), 0.0f, 0.05f);
}

TEST_F(TweenTest, GenericTweensDriveAnyValueType) {
    Vec2 v(0.0f);
    Color col = Color::black();
    Tweens::to([&] { return v; }, [&](Vec2 x) { v = x; }, Vec2(2, -2), 1.0f).setEase(Ease::Linear);
    Tweens::to([&] { return col; }, [&](Color x) { col = x; }, Color(1, 0.5f, 0, 0), 1.0f).setEase(Ease::Linear);
    runFor(0.5);
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.y, -1.0f, 1e-5f);
    EXPECT_NEAR(col.r, 0.5f, 1e-5f);
    EXPECT_NEAR(col.g, 0.25f, 1e-5f);
    // Black starts with alpha 1 and the target has 0, so halfway is 0.5.
    EXPECT_NEAR(col.a, 0.5f, 1e-5f);
    runFor(0.5);
    EXPECT_EQ(col, Color(1, 0.5f, 0, 0));
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensWhileTweensStep) {
    GameObject& other = engine.createObject("Other");
    std::vector<std::string> log;
    Tween victim =
        Tweens::localMove(other.transform(), {1, 0, 0}, 1.0f).onKill([&] { log.push_back("victim killed"); });
    // Declared outside the callback that fills it, so the handle can still be checked after that
    // callback has returned.
    Tween chained;
    Tweens::localMove(tr, {1, 0, 0}, 0.5f)
        .onUpdate([&] {
            // Without this check the log would gain a "killing" line on each update; after the
            // first one the victim is no longer active.
            if (victim.isActive()) {
                log.push_back("killing");
                Tweens::kill(other);
            }
        })
        .onComplete([&] {
            log.push_back("chaining");
            chained = Tweens::localMove(tr, {2, 0, 0}, 0.5f).setEase(Ease::Linear).onStart([&] {
                log.push_back("chained start");
            });
        });
    runFor(0.5);
    EXPECT_TRUE(chained.isActive());
    // "victim killed" follows "killing" directly, so onKill runs inside the kill call and isn't
    // put off to a later frame. The chained tween hasn't reported its start yet.
    EXPECT_EQ(log, (std::vector<std::string>{"killing", "victim killed", "chaining"}))
        << "the new tween moves next frame";
    runFor(0.5);
    EXPECT_EQ(tr.localPosition().x, 2.0f);
    EXPECT_EQ(log.back(), "chained start");
}

TEST(TweenHandle, OutlivesItsEngine) {
    Tween t;
    {
        Engine e;
        GameObject& g = e.createObject("G");
        // Five seconds is long enough for the tween to be still running when the engine goes out
        // of scope, so it is the engine's end that makes the handle inactive.
        t = Tweens::localMove(g.transform(), {1, 0, 0}, 5.0f);
        e.run(2);
        EXPECT_TRUE(t.isActive());
    }
    EXPECT_FALSE(t.isActive());
    // Calls on the orphaned handle must do nothing, and elapsed() falls back to 0.
    t.kill(true);
    t.restart();
    EXPECT_EQ(t.elapsed(), 0.0f);
}
