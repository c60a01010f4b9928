/*
 * Drives an Engine by hand with fixed steps and compares the exact sequence of Behaviour
 * callbacks, along with what references and lookups report afterwards. A Recorder appends its id
 * and the callback's name to the vector behind g_log, which the fixture points at its own log
 * while a test runs. Several tests clear that log between phases, so an expected list covers just
 * what happened since the last clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.hpp"

using namespace platform;

namespace {

std::vector<std::string>* g_log = nullptr;

struct Recorder : Behaviour {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void note(const char* what) {
        if (g_log) g_log->push_back(id + "." + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
};

struct LifecycleTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> log;
    void SetUp() override { g_log = &log; }
    // Members are destroyed in reverse order, so log dies before engine. With g_log already null,
    // a Recorder callback during the engine's destruction finds nothing to write to instead of a
    // dead vector.
    void TearDown() override { g_log = nullptr; }
};

}  // namespace

TEST_F(LifecycleTest, LoadOrderIsAwakeEnableThenStartBeforeFirstUpdate) {
    {
        // Holds back awake and onEnable until the closing brace, then runs both for the parent
        // before the child. Creating the objects without it would log callbacks straight away.
        Engine::ActivationBatch batch(engine);
        GameObject& a = engine.createObject("A");
        a.addComponent<Recorder>("a");
        GameObject& b = engine.createObject("B", &a.transform());
        b.addComponent<Recorder>("b");
        EXPECT_TRUE(log.empty()) << "no callbacks while the batch is open";
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.onEnable", "b.awake", "b.onEnable"}));
    log.clear();
    // Both starts come before either update: start is a pass over all new components, not a
    // prelude to each one's own update.
    engine.step(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));
}

TEST_F(LifecycleTest, InactiveObjectIsNotAwokenUntilActivated) {
    GameObject& a = engine.createObject("A");
    a.setActive(false);
    a.addComponent<Recorder>("a");
    engine.step(0.016);
    EXPECT_TRUE(log.empty());
    a.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.onEnable"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndActivationRestores) {
    GameObject& a = engine.createObject("A");
    GameObject& b = engine.createObject("B", &a.transform());
    b.addComponent<Recorder>("b");
    engine.step(0.016);
    log.clear();
    a.setActive(false);
    EXPECT_FALSE(b.activeInHierarchy());
    // The child's own flag is untouched by the parent, which is what lets reactivating the parent
    // bring it back.
    EXPECT_TRUE(b.activeSelf());
    EXPECT_EQ(log, (std::vector<std::string>{"b.onDisable"}));
    engine.step(0.016);
    EXPECT_EQ(log.size(), 1u) << "no update while inactive";
    a.setActive(true);
    engine.step(0.016);
    // There is no second b.start: it ran in the first step and re-enabling does not repeat it.
    EXPECT_EQ(log, (std::vector<std::string>{"b.onDisable", "b.onEnable", "b.update"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartWaitsForEnable) {
    GameObject& a = engine.createObject("A");
    auto& r = a.addComponent<Recorder>("a");
    // With no batch open, awake and onEnable have already run here, so disabling adds onDisable
    // and leaves start pending until the component is enabled again.
    r.setEnabled(false);
    engine.step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.onEnable", "a.onDisable"}));
    log.clear();
    r.setEnabled(true);
    engine.step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"a.onEnable", "a.start", "a.update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefsReadNull) {
    GameObject& a = engine.createObject("A");
    GameObject& child = engine.createObject("C", &a.transform());
    auto& r = child.addComponent<Recorder>("c");
    Ref<GameObject> ra(&a);
    Ref<Recorder> rr(&r);
    engine.step(0.016);
    log.clear();
    destroy(a);
    EXPECT_TRUE(ra) << "still there until the end of the frame";
    // The queued destroy lets this frame's update run first, then takes the whole subtree, child
    // and component included. The plain references a, child and r dangle after this line; the Refs
    // can still be tested.
    engine.step(0.016);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rr);
    EXPECT_EQ(log, (std::vector<std::string>{"c.update", "c.onDisable", "c.onDestroy"}));
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(LifecycleTest, DelayedDestroyUsesScaledTime) {
    GameObject& a = engine.createObject("A");
    Ref<GameObject> ra(&a);
    destroy(a, 0.5f);
    engine.clock().setTimeScale(0.0f);
    engine.run(60, 1.0 / 60);
    EXPECT_TRUE(ra) << "frozen at time scale 0";
    engine.clock().setTimeScale(1.0f);
    // At scale 0 the 60 earlier frames added no game time. Now 31 frames of 1/60 give about 0.517
    // s, one frame past the 0.5 s delay, which leaves room for rounding.
    engine.run(31, 1.0 / 60);
    EXPECT_FALSE(ra);
}

TEST_F(LifecycleTest, DestroyingComponentLeavesObject) {
    GameObject& a = engine.createObject("A");
    auto& r = a.addComponent<Recorder>("a");
    Ref<Recorder> rr(&r);
    engine.step(0.016);
    destroy(r);
    engine.step(0.016);
    EXPECT_FALSE(rr);
    EXPECT_EQ(a.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(a.components().size(), 0u);
}

TEST_F(LifecycleTest, FindByNameAndTagSkipsInactive) {
    GameObject& a = engine.createObject("Player");
    a.setTag("Player");
    GameObject& rig = engine.createObject("Rig", &a.transform());
    // A slash walks from parent to child, while a bare name also finds an object that is not a
    // root.
    EXPECT_EQ(engine.find("Player/Rig"), &rig);
    EXPECT_EQ(engine.find("Rig"), &rig);
    EXPECT_EQ(engine.findWithTag("Player"), &a);
    a.setActive(false);
    EXPECT_EQ(engine.find("Player"), nullptr);
    EXPECT_EQ(engine.findWithTag("Player"), nullptr);
}

TEST_F(LifecycleTest, DestroySceneKeepsPersistentRoots) {
    GameObject& keep = engine.createObject("Keep");
    engine.setPersistent(keep);
    engine.createObject("Gone");
    Ref<GameObject> rk(&keep);
    // No step follows before the checks, so the unmarked root has to be gone when this call
    // returns.
    engine.destroyScene();
    EXPECT_TRUE(rk);
    EXPECT_EQ(engine.roots().size(), 1u);
}
