/*
 * Checks how a sequence places nested tweens, intervals and callbacks on one timeline, and how it
 * loops, pauses and loses its members. The fixture steps a real engine in quarter-second frames
 * and keeps its own running time, which its callbacks write into a log. Tests compare either the
 * tweened floats or the order of the log with a timeline worked out by hand. Times in the tests
 * therefore have to be multiples of the frame length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/Tweens.hpp"

using namespace platform;

namespace {

constexpr double kDt = 0.25;

// Three values and a log of what happened when, in sequence time.
struct SequenceTest : ::testing::Test {
    Engine engine;
    float a = 0, b = 0, c = 0;
    std::vector<std::string> log;
    double now = 0.0;

    void runFor(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 0.75 seconds gives 3 frames even if the
        // division lands slightly low.
        const int frames = static_cast<int>(seconds / kDt + 0.5);
        for (int i = 0; i < frames; ++i) {
            // Time moves on before the step, so a callback is logged with the end time of the
            // frame that fired it.
            now += kDt;
            engine.step(kDt);
        }
    }
    // Four characters keep two decimals, "0.250000" becoming "0.25"; that holds for times below
    // 10.
    void note(const std::string& what) { log.push_back(what + "@" + std::to_string(now).substr(0, 4)); }
    // Builds a linear tween of v from its current value to 1. The lambdas hold v by reference, so
    // it must outlive the tween; the fixture's own members do.
    Tween value(float& v, float duration, const std::string& name) {
        return Tweens::to([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, duration)
            .setEase(Ease::Linear)
            .onStart([this, name] { note(name + ".start"); })
            .onComplete([this, name] { note(name + ".complete"); });
    }
    // A: 0..1, B joins A: 0..0.5, an interval to 1.5, C inserted at 0.5: 0.5..1.5,
    // callbacks at 0.25 (inserted) and 1.5 (appended after the interval).
    Sequence build() {
        return Tweens::sequence()
            .append(value(a, 1.0f, "A"))
            .join(value(b, 0.5f, "B"))
            .appendInterval(0.5f)
            .appendCallback([this] { note("end-callback"); })
            .insert(0.5f, value(c, 1.0f, "C"))
            .insertCallback(0.25f, [this] { note("quarter"); })
            .onStart([this] { note("seq.start"); })
            .onComplete([this] { note("seq.complete"); });
    }
};

}  // namespace

TEST_F(SequenceTest, EntriesRunAtTheirTimesAndCallbacksFireInOrder) {
    Sequence s = build();
    EXPECT_FLOAT_EQ(s.duration(), 1.5f);
    runFor(0.75);
    EXPECT_FLOAT_EQ(a, 0.75f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    // C has run for 0.25 of its 1 second, as it was inserted at 0.5.
    EXPECT_FLOAT_EQ(c, 0.25f);
    runFor(1.0);
    EXPECT_FALSE(s.isActive());
    // One frame can fire several entries. At 1.50 C completes before the appended callback,
    // although C was added to the sequence after it, and the sequence's own completion comes last.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "seq.start@0.25",
                       "A.start@0.25",
                       "B.start@0.25",
                       "quarter@0.25",  // first frame: 0..0.25
                       "B.complete@0.50",
                       "C.start@0.50",  // C starts at 0.5
                       "A.complete@1.00",
                       "C.complete@1.50",
                       "end-callback@1.50",
                       "seq.complete@1.50",
                   }));
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(c, 1.0f);
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheStartValuesWithEveryCallback) {
    Sequence s = build().setLoops(2);
    runFor(1.75);  // 0.25 into the second pass
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(c, 0.0f) << "C is back at its start until 0.5";
    runFor(1.25);
    EXPECT_FALSE(s.isActive());
    std::vector<std::string> names;
    // Drops the "@time" part, since only the order matters here.
    for (auto& l : log) names.push_back(l.substr(0, l.find('@')));
    EXPECT_EQ(names, (std::vector<std::string>{
                         "seq.start",
                         "A.start",
                         "B.start",
                         "quarter",
                         "B.complete",
                         "C.start",
                         "A.complete",
                         "C.complete",
                         "end-callback",
                         "quarter",
                         "B.complete",
                         "A.complete",
                         "C.complete",
                         "end-callback",  // onStart only once
                         "seq.complete",
                     }));
}

TEST_F(SequenceTest, YoyoPlaysBackwardsAndEndsOnTheStartValues) {
    std::vector<std::string> calls;
    Tweens::sequence()
        .append(value(a, 1.0f, "A"))
        .appendCallback([&] { calls.push_back("middle"); })
        .append(value(b, 1.0f, "B"))
        .insertCallback(0.0f, [&] { calls.push_back("first"); })
        .setLoops(2, LoopType::Yoyo);
    // Position 1.5 on the way back lies inside B's second, so A is still at its end and B is half
    // undone.
    runFor(2.5);  // forwards to 2, then half a second back
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    runFor(1.5);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    // A callback fires again when the playhead passes it backwards, so the second half of the list
    // mirrors the first.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "middle", "middle", "first"}));
}

TEST_F(SequenceTest, KillingANestedTargetLeavesTheRestRunning) {
    GameObject& door = engine.createObject("Door");
    GameObject& lamp = engine.createObject("Lamp");
    Sequence s = Tweens::sequence()
                     .append(Tweens::localMove(door.transform(), {0, 2, 0}, 1.0f).setEase(Ease::Linear))
                     .join(Tweens::localMove(lamp.transform(), {0, 2, 0}, 1.0f).setEase(Ease::Linear));
    runFor(0.5);
    EXPECT_TRUE(Tweens::isTweening(door));
    // Kills only the nested tween: the door stays at 1, halfway to 2, while the lamp's tween and
    // the sequence carry on.
    EXPECT_EQ(Tweens::kill(door), 1);
    runFor(0.5);
    EXPECT_FLOAT_EQ(door.transform().localPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(lamp.transform().localPosition().y, 2.0f);
    EXPECT_FALSE(s.isActive());

    // A sequence goes on when a nested target is destroyed, and never writes to it.
    GameObject& crate = engine.createObject("Crate");
    Sequence t = Tweens::sequence()
                     .append(Tweens::localMove(crate.transform(), {1, 0, 0}, 1.0f))
                     .append(Tweens::localMove(lamp.transform(), {0, 0, 0}, 1.0f).setEase(Ease::Linear));
    runFor(0.5);
    destroy(crate);
    runFor(1.0);
    EXPECT_TRUE(t.isActive());
    // The crate's entry still takes up its full second after the crate is gone. At 1.5 seconds the
    // lamp is therefore halfway from 2 to 0.
    EXPECT_FLOAT_EQ(lamp.transform().localPosition().y, 1.0f);
}

TEST_F(SequenceTest, ANestedTweenBelongsToItsSequence) {
    Tween inner = value(a, 1.0f, "A");
    Sequence s = Tweens::sequence().append(inner);
    Sequence other = Tweens::sequence().append(inner);  // already taken: ignored
    EXPECT_FLOAT_EQ(other.duration(), 0.0f);
    inner.pause();  // only the sequence can be paused
    runFor(0.5);
    EXPECT_FLOAT_EQ(a, 0.5f);
    s.pause();
    EXPECT_FALSE(inner.isPlaying());
    runFor(0.5);
    EXPECT_FLOAT_EQ(a, 0.5f);
    s.play();
    s.append(value(b, 1.0f, "B"));  // too late once running: B runs by itself instead
    EXPECT_FLOAT_EQ(s.duration(), 1.0f);
    runFor(0.5);
    EXPECT_FALSE(s.isActive());
    EXPECT_FALSE(inner.isActive()) << "a nested tween goes with its sequence";
}

TEST_F(SequenceTest, UnscaledSequencesRunWhileTheGameIsPaused) {
    int fired = 0;
    Tweens::sequence().appendInterval(0.5f).appendCallback([&] { ++fired; }).setUpdate(true);
    Tweens::sequence().appendInterval(0.5f).appendCallback([&] { fired += 10; });
    engine.clock().setTimeScale(0.0f);
    runFor(1.0);
    // The scaled sequence would add 10, so exactly 1 means that only the unscaled one fired, and
    // fired once.
    EXPECT_EQ(fired, 1);
}
