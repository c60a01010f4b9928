/*
 * Steps the engine in fixed 1/60 s frames and checks when coroutines started on a behaviour
 * resume, stop and give up their place in the engine. Runner's coroutines append a word to its
 * log, or count ticks, around their waits, and the tests read progress from there. Starting a
 * routine runs it at once to its first wait; later progress comes from stepping the engine.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"

using namespace platform;

namespace {

struct Runner : Behaviour {
    std::vector<std::string> log;
    bool flag = false;
    int ticks = 0;

    Routine waits() {
        log.push_back("begin");
        co_await seconds(1.0f);
        log.push_back("scaled");
        co_await nextFrame();
        log.push_back("frame");
    }
    Routine realWait() {
        co_await realSeconds(1.0f);
        log.push_back("real");
    }
    Routine scaledWait() {
        co_await seconds(1.0f);
        log.push_back("scaled");
    }
    Routine inner() {
        log.push_back("inner-begin");
        co_await seconds(0.5f);
        log.push_back("inner-end");
    }
    Routine outer() {
        log.push_back("outer-begin");
        co_await inner();
        log.push_back("outer-end");
    }
    Routine waitFlag() {
        // The predicate is a named local, so it lives in the coroutine frame and stays valid while
        // the routine is suspended. It captures this, so the Runner must outlive the wait.
        auto isSet = [this] { return flag; };
        co_await until(isSet);
        log.push_back("flag");
    }
    Routine forever() {
        // The loop has no exit, so the routine ends only when it is stopped from outside. The
        // first tick comes inside startRoutine, before a frame is stepped.
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
};

struct RoutineTest : ::testing::Test {
    Engine engine;
    Runner* r = nullptr;
    GameObject* go = nullptr;
    void SetUp() override {
        go = &engine.createObject("R");
        r = &go->addComponent<Runner>();
    }
};

}  // namespace

TEST_F(RoutineTest, StartRunsToFirstWaitAndResumesAfterScaledTime) {
    r->startRoutine(r->waits());
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
    // 59 frames make about 0.983 s, just under the 1 s wait; the two more below reach about 1.017
    // s.
    engine.run(59, 1.0 / 60);
    EXPECT_EQ(r->log.size(), 1u);
    engine.run(2, 1.0 / 60);
    EXPECT_EQ(r->log.back(), "scaled");
    engine.step(1.0 / 60);
    EXPECT_EQ(r->log.back(), "frame");
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroWhileRealWaitsGoOn) {
    r->startRoutine(r->realWait());
    r->startRoutine(r->scaledWait());
    engine.clock().setTimeScale(0.0f);
    // 70 frames are about 1.17 s of real time but add nothing to scaled time, so only the real
    // wait can end.
    engine.run(70, 1.0 / 60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real"}));
    engine.clock().setTimeScale(1.0f);
    engine.run(70, 1.0 / 60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, NestedRoutineIsAwaited) {
    r->startRoutine(r->outer());
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    engine.run(40, 1.0 / 60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, UntilWaitsForPredicate) {
    r->startRoutine(r->waitFlag());
    engine.run(5, 1.0 / 60);
    EXPECT_TRUE(r->log.empty());
    r->flag = true;
    engine.step(1.0 / 60);
    EXPECT_EQ(r->log, (std::vector<std::string>{"flag"}));
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
    RoutineHandle h = r->startRoutine(r->forever());
    engine.run(3, 1.0 / 60);
    r->stopRoutine(h);
    const int at = r->ticks;
    engine.run(3, 1.0 / 60);
    EXPECT_EQ(r->ticks, at);
    r->startRoutine(r->forever());
    r->startRoutine(r->waits());
    r->stopAllRoutines();
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingOwnerStopsRoutinesButDisablingDoesNot) {
    r->startRoutine(r->forever());
    engine.run(2, 1.0 / 60);
    r->setEnabled(false);
    const int at = r->ticks;
    engine.run(2, 1.0 / 60);
    EXPECT_GT(r->ticks, at) << "a disabled behaviour's routines go on";
    go->setActive(false);
    const int at2 = r->ticks;
    engine.run(2, 1.0 / 60);
    EXPECT_EQ(r->ticks, at2);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, DestroyedOwnerFreesFrames) {
    r->startRoutine(r->forever());
    r->startRoutine(r->outer());
    // The outer routine is suspended inside inner here, so the owner's end has to clear a nested
    // pair as well as the endless loop.
    destroy(*go);
    engine.run(3, 1.0 / 60);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}
