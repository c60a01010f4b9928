/*
 * Drives the Animator state machine through small controllers built in code and checks which state
 * it is in, what pose it writes and which methods it sends. Tests set parameters or call play(),
 * then run frames; transitions are taken during those frames, while play() switches at once. The
 * frame step is mostly 0.125 s, so a 0.25 s fade takes two frames. A second fixture swaps in a
 * controller with exit methods, and the last two tests parse controllers from JSON, good and bad.
 */
#include <gtest/gtest.h>

#include "AnimTestSupport.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/core/Log.hpp"
#include "platform/time/Time.hpp"

using namespace platform;
using namespace animtest;

namespace {

// Idle (x = 0) and Walk (x = 10) on a bool; Shoot (x = 2, 0.5 s) from anywhere on a trigger,
// back to Idle once it has played through.
std::shared_ptr<AnimatorController> soldier() {
    // Idle is added first and no default is set, so it is where the machine starts. The walk and
    // idle clips hold a constant x, which makes the position tell the state and the progress of a
    // fade.
    auto c = std::make_shared<AnimatorController>();
    c->addParameter("Moving", ParameterType::Bool);
    c->addParameter("Fire", ParameterType::Trigger);
    c->addParameter("Speed", ParameterType::Float);
    c->addState("Idle", slide("idle", 1.0f, WrapMode::Loop, 0.0f, 0.0f));
    c->addState("Walk", slide("walk", 1.0f, WrapMode::Loop, 10.0f, 10.0f));
    auto shoot = slide("shoot", 0.5f, WrapMode::Once, 2.0f, 2.0f);
    // An event at time 0 makes each entry into Shoot countable.
    shoot->addEvent(0.0f, "Mark", Arg::ofString("bang"));
    c->addState("Shoot", shoot, false);
    c->addCondition(c->addTransition("Idle", "Walk", 0.25f), "Moving", ConditionMode::If);
    c->addCondition(c->addTransition("Walk", "Idle", 0.25f), "Moving", ConditionMode::IfNot);
    // With no duration given the switch is immediate: one frame after the trigger x is already 2,
    // with nothing of Idle mixed in.
    c->addCondition(c->addAnyStateTransition("Shoot"), "Fire", ConditionMode::If);
    // This transition has no condition, only an exit time. It counts in lengths of the clip, so
    // 1.0 means after the full 0.5 s.
    c->addTransition("Shoot", "Idle").exitTime = 1.0f;
    return c;
}

struct AnimatorTest : ::testing::Test {
    Engine engine;
    GameObject* go = nullptr;
    Animator* animator = nullptr;
    Receiver* receiver = nullptr;
    void SetUp() override {
        registerAll();
        go = &engine.createObject("Soldier");
        receiver = &go->addComponent<Receiver>();
        animator = &go->addComponent<Animator>();
        animator->setController(soldier());
    }
    float x() const { return go->transform().localPosition().x; }
};

}  // namespace

TEST_F(AnimatorTest, TriggerTakesAnyStateTransitionAndIsUsedUp) {
    engine.run(2, 0.125);
    EXPECT_TRUE(animator->isInState("Idle"));
    animator->setTrigger("Fire");
    engine.run(1, 0.125);
    EXPECT_TRUE(animator->isInState("Shoot"));
    EXPECT_FLOAT_EQ(x(), 2.0f);
    EXPECT_EQ(receiver->count("Mark"), 1u) << "events of Animator clips reach the object";
    engine.run(5, 0.125);  // plays through, exit time takes it back
    EXPECT_TRUE(animator->isInState("Idle"));
    // One more second in Idle. A trigger still set would take the any-state transition again, and
    // the count of "Mark" would rise to 2.
    engine.run(8, 0.125);
    EXPECT_TRUE(animator->isInState("Idle")) << "the trigger was consumed";
    EXPECT_EQ(receiver->count("Mark"), 1u);

    // A trigger reset before the frame does nothing.
    animator->setTrigger("Fire");
    // Both calls come before any frame, and transitions look at the trigger only during a frame,
    // so Shoot is never entered.
    animator->resetTrigger("Fire");
    engine.run(1, 0.125);
    EXPECT_TRUE(animator->isInState("Idle"));
}

TEST_F(AnimatorTest, BoolTransitionCrossFadesOverItsDuration) {
    engine.run(1, 0.125);
    animator->setBool("Moving", true);
    EXPECT_TRUE(animator->getBool("Moving"));
    // One frame is half of the 0.25 s fade, so x is midway between 0 and 10. isInState() names the
    // state being left until the fade is complete.
    engine.run(1, 0.125);
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_EQ(animator->nextStateName(), "Walk");
    EXPECT_TRUE(animator->isInState("Idle")) << "still Idle until the fade completes";
    EXPECT_NEAR(x(), 5.0f, 1e-4f);
    engine.run(1, 0.125);
    EXPECT_TRUE(animator->isInState("Walk"));
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_FLOAT_EQ(x(), 10.0f);

    animator->setBool("Moving", false);
    // Two frames finish the fade back, and the third shows that Idle then holds.
    engine.run(3, 0.125);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(AnimatorTest, SpeedPlayAndEnabledFlag) {
    animator->setBool("Moving", true);  // or Walk would fade straight back to Idle
    animator->play("Walk");
    engine.run(1, 0.125);
    EXPECT_FLOAT_EQ(x(), 10.0f);
    const float t = animator->currentState()->time();
    animator->speed = 0.0f;
    engine.run(4, 0.125);
    EXPECT_FLOAT_EQ(animator->currentState()->time(), t);
    // Speed multiplies the step, so one frame of 0.125 s moves the state by 0.25 s. At speed 0 the
    // four frames before left its time unchanged.
    animator->speed = 2.0f;
    engine.run(1, 0.125);
    EXPECT_FLOAT_EQ(animator->currentState()->time(), t + 0.25f);
    animator->setEnabled(false);
    engine.run(4, 0.125);
    EXPECT_FLOAT_EQ(animator->currentState()->time(), t + 0.25f) << "a disabled Animator does not advance";
}

TEST_F(AnimatorTest, ReactivatedObjectStartsOverInTheDefaultState) {
    animator->setBool("Moving", true);
    engine.run(4, 0.125);
    ASSERT_TRUE(animator->isInState("Walk"));
    go->setActive(false);
    // No frame runs between switching off and on, or before the checks. The reset to the default
    // state and the default parameter values must happen in the activation itself.
    go->setActive(true);
    EXPECT_TRUE(animator->isInState("Idle"));
    EXPECT_FALSE(animator->getBool("Moving"));
}

TEST_F(AnimatorTest, MissingNamesAreSkippedWithADebugLine) {
    LogCapture log;
    Log::setConsole(false);
    animator->setBool("Flying", true);
    // A setter of the wrong type is refused and logged. It does not convert 2.0 to true.
    animator->setFloat("Moving", 2.0f);  // a bool, not a float
    animator->play("Swim");
    EXPECT_TRUE(log.contains("no parameter 'Flying'"));
    EXPECT_TRUE(log.contains("'Moving' is a bool, not a float"));
    EXPECT_TRUE(log.contains("no state 'Swim'"));
    EXPECT_TRUE(animator->isInState("Idle"));
    // An Animator without a controller has to accept calls and frames, and reports an empty state
    // name.
    Animator& bare = engine.createObject("Bare").addComponent<Animator>();
    bare.setTrigger("Fire");
    engine.run(2, 0.1);
    EXPECT_EQ(bare.currentStateName(), "");
    Log::setConsole(true);
}

// A state's exit hook: the panel entry (once, with an event at its end) and a looping idle, both
// with a method sent when the machine leaves them.
struct AnimatorExitTest : AnimatorTest {
    void SetUp() override {
        // The base installs the soldier() controller first. The setController() call at the end of
        // this method replaces it, so the machine starts in Enter.
        AnimatorTest::SetUp();
        auto c = std::make_shared<AnimatorController>();
        c->addParameter("Moving", ParameterType::Bool);
        auto enter = slide("enter", 0.5f, WrapMode::Once, 0.0f, 1.0f);
        enter->addEvent(0.5f, "Mark", Arg::ofString("shown"));
        c->addState("Enter", enter, false);
        c->addState("Idle", slide("idle", 1.0f, WrapMode::Loop, 1.0f, 1.0f));
        c->addState("Walk", slide("walk", 1.0f, WrapMode::Loop, 10.0f, 10.0f));
        // Indices follow the order of the addState() calls: 0 is Enter, 1 is Idle, 2 is Walk. A
        // state inserted before them would shift the hooks.
        c->states[0].onExit = "Hit";
        c->states[2].onExit = "Hit";
        c->addTransition("Enter", "Idle").exitTime = 1.0f;
        c->addCondition(c->addTransition("Idle", "Walk", 0.25f), "Moving", ConditionMode::If);
        c->addCondition(c->addTransition("Walk", "Idle", 0.25f), "Moving", ConditionMode::IfNot);
        animator->setController(c);
    }
    // The time scale is set through a static call and one test here leaves it at 0. gtest runs
    // TearDown() even after a failed ASSERT, so later tests get normal time back.
    void TearDown() override { Time::setTimeScale(1.0f); }
};

TEST_F(AnimatorExitTest, LeavingAStateSendsItsExitMethodOnceAfterItsLastEvent) {
    // Three frames are 0.375 s of the 0.5 s entry. The next two pass its end, where the event has
    // to be sent before the exit method.
    engine.run(3, 0.125);
    EXPECT_EQ(receiver->count("Hit"), 0u) << "still entering";
    engine.run(2, 0.125);
    ASSERT_TRUE(animator->isInState("Idle"));
    ASSERT_EQ(receiver->calls.size(), 2u);
    EXPECT_EQ(receiver->calls[0].method, "Mark");
    EXPECT_EQ(receiver->calls[1].method, "Hit");
    engine.run(8, 0.125);
    EXPECT_EQ(receiver->count("Hit"), 1u) << "Idle has no exit method";

    // A cross-fade leaves Walk when the fade ends, not when it starts.
    animator->setBool("Moving", true);
    engine.run(4, 0.125);
    ASSERT_TRUE(animator->isInState("Walk"));
    animator->setBool("Moving", false);
    // Halfway through the fade Walk is still the current state, so its exit method has not been
    // sent. The second frame ends the fade and sends it.
    engine.run(1, 0.125);
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_EQ(receiver->count("Hit"), 1u);
    engine.run(1, 0.125);
    EXPECT_TRUE(animator->isInState("Idle"));
    EXPECT_EQ(receiver->count("Hit"), 2u);

    // A jump away counts too; a jump into the same state does not leave it.
    animator->play("Walk");
    animator->play("Walk");
    EXPECT_EQ(receiver->count("Hit"), 2u);
    animator->play("Idle");
    EXPECT_EQ(receiver->count("Hit"), 3u);
}

TEST_F(AnimatorExitTest, AnUnscaledAnimatorPlaysWhileTheGameIsPaused) {
    Time::setTimeScale(0.0f);
    // Six frames are 0.75 s, enough to finish the 0.5 s entry if time were running. The same six
    // frames do finish it once the Animator uses unscaled time.
    engine.run(6, 0.125);
    EXPECT_TRUE(animator->isInState("Enter")) << "game time stands still";
    animator->unscaledTime = true;
    engine.run(6, 0.125);
    EXPECT_TRUE(animator->isInState("Idle"));
    EXPECT_EQ(receiver->count("Mark"), 1u);
    EXPECT_EQ(receiver->count("Hit"), 1u);
}

// The file names states and parameters, while the parsed controller holds indices: "Walk" becomes
// default state 1. A condition's mode depends on the parameter type, so "equals": false on a bool
// turns into IfNot, and a trigger with no comparison into If.
TEST(AnimatorControllerTest, ParsesTheFileFormat) {
    registerAll();
    const char* text = R"({
      "parameters": [{"name": "Speed", "type": "float", "default": 0.5}, {"name": "Dead", "type": "bool"},
                     {"name": "Pose", "type": "int", "default": 2}, {"name": "Hit", "type": "trigger"}],
      "defaultState": "Walk",
      "states": [{"name": "Idle"}, {"name": "Walk", "speed": 1.5, "loop": true, "onExit": "Hit"}],
      "transitions": [{"from": "Walk", "to": "Idle", "duration": 0.2, "exitTime": 0.5,
                       "conditions": [{"parameter": "Speed", "less": 0.1}, {"parameter": "Pose", "notEquals": 3}]}],
      "anyState": [{"to": "Idle", "conditions": [{"parameter": "Dead", "equals": false}, {"parameter": "Hit"}]}]
    })";
    std::string error;
    auto c = AnimatorController::parse(text, "anim/test.json", error);
    ASSERT_NE(c, nullptr) << error;
    EXPECT_EQ(c->defaultState, 1);
    EXPECT_FLOAT_EQ(c->states[1].speed, 1.5f);
    EXPECT_EQ(c->states[0].onExit, "");
    EXPECT_EQ(c->states[1].onExit, "Hit");
    ASSERT_EQ(c->transitions.size(), 1u);
    // The exit time is optional and is dereferenced here, which is valid because this transition
    // gives one.
    EXPECT_FLOAT_EQ(*c->transitions[0].exitTime, 0.5f);
    EXPECT_EQ(c->transitions[0].conditions[1].mode, ConditionMode::NotEqual);
    EXPECT_EQ(c->anyState[0].conditions[0].mode, ConditionMode::IfNot);
    EXPECT_EQ(c->anyState[0].conditions[1].mode, ConditionMode::If);
}

TEST(AnimatorControllerTest, MalformedControllersFailWithFilePathAndProblem) {
    registerAll();
    struct Case {
        const char* json;
        const char* path;
        const char* problem;
    };
    // Each entry breaks one rule and names the JSON path where it must be reported. An absent
    // onExit is allowed, but an empty one is not; a float parameter can be compared with greater
    // or less, but not with equals.
    const Case cases[] = {
        {R"({"states": []})", "states", "non-empty"},
        {R"({"states": [{"name": "A", "clip": "anim/none/missing"}]})", "states[0].clip", "no such clip"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name", "declared twice"},
        {R"({"states": [{"name": "A", "onExit": ""}]})", "states[0].onExit", "expected a method name"},
        {R"({"parameters": [{"name": "P", "type": "double"}], "states": [{"name": "A"}]})", "parameters[0].type",
         "unknown parameter type"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState", "no state named"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})",
         "transitions[0].to", "no state named \"C\""},
        {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})", "transitions[0]",
         "conditions or an exit time"},
        {R"({"parameters": [{"name": "S", "type": "float"}], "states": [{"name": "A"}],
             "anyState": [{"to": "A", "conditions": [{"parameter": "S", "equals": 1}]}]})",
         "anyState[0].conditions[0]", "\"greater\" or \"less\""},
        {R"({"states": [{"name": "A"}], "anyState": [{"to": "A", "conditions": [{"parameter": "Nope"}]}]})",
         "anyState[0].conditions[0].parameter", "no parameter named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_EQ(AnimatorController::parse(c.json, "anim/bad.json", error), nullptr);
        // The colon after the path makes the match exact: a search for "states: " is not satisfied
        // by an error at "states[0].clip: ".
        EXPECT_NE(error.find("anim/bad.json: " + std::string(c.path) + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}
