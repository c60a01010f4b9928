// Travel, the speed-to-animation rule for both animation styles, turning and the model's yaw.
#include "AITest_Support.hpp"

using namespace platform;

namespace {

// The tests built on this fixture drive the brain directly. They stop its routines or put its
// fields in a known state, make one call and read back the animation, the footstep interval, the
// path or the yaw.
struct Locomotion : aitest::AIFixture {
    // Gives the agent a path (or none) without the brain's routines getting in the way.
    void withPath(AI& ai, bool path) {
        // Routines stop first, so none of them can set or clear the path before the test reads it.
        // An ASSERT that fails here leaves only this helper, and the calling test carries on.
        ai.stopAllRoutines();
        NavAgent& a = *ai.agent;
        if (path)
            ASSERT_TRUE(a.setDestination(ai.transform().position() + Vec3(0, 0, 15)));
        else
            a.resetPath();
        ASSERT_EQ(a.hasPath(), path);
    }
};

// A standing enemy off any path and not firing, unless a row says otherwise.
struct SpeedCase {
    // Also becomes part of the enemy's object name, as well as the trace text.
    const char* name;
    float speed = 0.0f;
    bool path = false;
    bool justFired = false;  // attackTime in the future
    // animator parameters
    bool idle = false, walk = false, run = false, attacking = false;
    // legacy clip expected to play
    const char* clip = "idle";
    // Compared with stepInterval. The 1 and 2 are the walkStepTime and runStepTime that the test
    // sets, so the number shows which of the two was picked.
    float step = -1.0f;  // 1 walk, 2 run, -1 standing
};

// Each row runs once per animation style, and the step interval must match in both. In the row
// with a recent shot, all four animator flags are expected false while the legacy style still
// plays the idle clip.
TEST_F(Locomotion, SpeedPicksAnimationAndFootstepsInBothStyles) {
    const SpeedCase cases[] = {
        {.name = "running on a path", .speed = 6.0f, .path = true, .run = true, .clip = "run", .step = 2.0f},
        {.name = "walking on a path", .speed = 1.0f, .path = true, .walk = true, .clip = "walk", .step = 1.0f},
        {.name = "slow but above zero is a walk",
         .speed = 0.5f,
         .path = true,
         .walk = true,
         .clip = "walk",
         .step = 1.0f},
        {.name = "a run speed with no path stands", .speed = 6.0f, .idle = true},
        {.name = "standing", .path = true, .idle = true},
        {.name = "standing within 2 s of a shot", .justFired = true},
    };
    for (bool animator : {true, false}) {
        for (const SpeedCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (animator ? " (animator)" : " (clips)"));
            // From z = -10 the goal 15 m ahead lands at z = 5, well inside the floor, whose edges
            // lie at 30 m from the centre.
            AI& ai = enemy(std::string("Walker") + c.name, {.at = Vec3(-10, 0, -10), .useAnimator = animator});
            ai.walkStepTime = 1.0f;
            ai.runStepTime = 2.0f;
            // The path has to be settled before SetSpeed, because it is an input to the choice:
            // speed 6 gives a run with a path and standing without one.
            withPath(ai, c.path);
            ai.attackTime = c.justFired ? Time::time() + 2.0f : -16.0f;
            ai.SetSpeed(c.speed);
            EXPECT_FLOAT_EQ(ai.stepInterval, c.step);
            if (animator) {
                Animator& an = *ai.AnimatorComponent;
                EXPECT_EQ(an.getBool("Idle"), c.idle);
                EXPECT_EQ(an.getBool("Walk"), c.walk);
                EXPECT_EQ(an.getBool("Run"), c.run);
                EXPECT_EQ(an.getBool("Attacking"), c.attacking);
            } else {
                // The clip is checked after one frame, whereas the animator flags are read
                // straight after SetSpeed.
                engine->run(1);
                EXPECT_TRUE(ai.AnimationComponent->isPlaying(c.clip));
            }
            // The enemy is removed and a frame run before the next row, because every row puts its
            // enemy on the same spot.
            engine->destroy(ai.gameObject());
            engine->run(1);
        }
    }
}

// Speed 0 without a path would normally rest on "idle". The started flag and the shot count change
// the resting clip to "shoot".
TEST_F(Locomotion, TheRestingClipIsTheShootClipOnceTheEnemyHasFired) {
    AI& ai = enemy("Gunman");
    withPath(ai, false);
    ai.shootingStarted = true;
    ai.shootCount = 2;
    ai.SetSpeed(0.0f);
    engine->run(1);
    EXPECT_TRUE(ai.AnimationComponent->isPlaying("shoot"));
}

TEST_F(Locomotion, TravelDuringAShotCycleIsIgnored) {
    AI& ai = enemy("Gunman", {.at = Vec3(5, 0, 0)});
    withPath(ai, false);
    // Only this flag differs between the two calls. The second one succeeds with the same goal,
    // which shows that the first was refused because of the flag and not because the point was out
    // of reach.
    ai.attackFinished = false;
    ai.speedAmt = 6.0f;
    ai.TravelToPoint(Vec3(5, 0, 15));
    EXPECT_FALSE(ai.agent->hasPath());
    ai.attackFinished = true;
    ai.TravelToPoint(Vec3(5, 0, 15));
    EXPECT_TRUE(ai.agent->hasPath());
    // Travel hands speedAmt to the agent and also applies the speed rule, so 6 yields the run
    // interval.
    EXPECT_FLOAT_EQ(ai.agent->speed, 6.0f);
    EXPECT_FLOAT_EQ(ai.stepInterval, ai.runStepTime);
}

TEST_F(Locomotion, TurnsToFaceTargetsDueNorthAndDueEast) {
    // A goal straight along an axis has one of x and z exactly 0; it is still faced.
    struct Case {
        const char* name;
        Vec3 goal;
        // Yaw counts from +z towards +x, so (10, 0, 0) is 90 and (-10, 0, 10) is -45.
        float yaw;
    };
    const Case cases[] = {
        {"due north", Vec3(0, 0, 10), 0.0f},
        {"due east", Vec3(10, 0, 0), 90.0f},
        {"due south", Vec3(0, 0, -10), 180.0f},
        {"north-west", Vec3(-10, 0, 10), -45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start yaw of 120 matches none of the goals. The shortest turn is 30 degrees, to due
        // east, and the longest 165, to north-west, so every row has a real turn to make.
        AI& ai = enemy(std::string("Turner") + c.name, {.at = Vec3(0.0f), .yaw = 120.0f, .faction = 1});
        ai.stopAllRoutines();
        ai.target = nullptr;
        ai.pursueTarget = false;
        ai.startRoutine(ai.RotateTowards(c.goal, 20.0f, 2.0f, false));
        runFor(0.1);
        // The flag is up while the routine works and drops when it ends, so it is read once early
        // and once after the turn has had time to finish.
        EXPECT_TRUE(ai.turning);
        runFor(2.0);
        EXPECT_FALSE(ai.turning);
        // The difference is taken around the circle, so a yaw that reads 315 still matches the
        // expected -45.
        EXPECT_NEAR(std::abs(math::deltaAngle(ai.transform().eulerAngles().y, c.yaw)), 0.0f, 1.0f);
        EXPECT_NEAR(ai.transform().eulerAngles().x, 0.0f, 1e-3f) << "only the yaw turns";
        engine->destroy(ai.gameObject());
        engine->run(1);
    }
}

TEST_F(Locomotion, AGoalStraightAboveEndsTheTurnAtOnce) {
    AI& ai = enemy("Turner", {.yaw = 30.0f});
    ai.stopAllRoutines();
    ai.target = nullptr;
    // The goal differs from the enemy's position only in height, which leaves no horizontal
    // direction to face. No frame runs before the checks, so the routine must already have
    // finished inside startRoutine, with the yaw still at 30.
    ai.startRoutine(ai.RotateTowards(ai.transform().position() + Vec3(0, 5, 0), 20.0f, 2.0f, false));
    EXPECT_FALSE(ai.turning);
    EXPECT_NEAR(ai.transform().eulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(Locomotion, ModelYawSwingsWhileMovingAndFootstepsPlayOnlyWithClips) {
    // Kept inactive until the model and both yaw values are set, so the brain starts with them in
    // place.
    AI& ai = enemy("Walker", {.active = false});
    GameObject& model = engine->createObject("Model", &ai.transform());
    ai.objectWithAnims = Ref<Transform>(&model.transform());
    ai.movingYaw = 30.0f;
    ai.idleYaw = 0.0f;
    ai.standWatch = true;
    ai.gameObject().setActive(true);
    // A positive interval stands for moving, as -1 stands for standing. At 180 degrees a second
    // the 30 degree swing needs about 0.17 s, so half a second is ample.
    ai.stepInterval = 0.5f;
    runFor(0.5);
    EXPECT_NEAR(model.transform().localEulerAngles().y, 30.0f, 0.5f) << "at most 180 degrees a second";
    EXPECT_FALSE(ai.footstepsFx->isPlaying()) << "no footstep clips: silent";
    ai.footSteps = {tone("step")};
    // Longer than one 0.5 s step interval, so at least one footstep falls due after the clip is
    // supplied.
    runFor(0.6);
    EXPECT_TRUE(ai.footstepsFx->isPlaying());
}

}  // namespace
