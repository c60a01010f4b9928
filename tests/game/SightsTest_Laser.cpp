/*
 * Drives a sniper's laser in a headless engine and checks how it aims, locks, kills and goes dark.
 * A test builds a sniper with laserAt or from a prefab, subscribes with listenForKills, starts the
 * aim with ResetTarget or onAlert, then steps frames with runFor or runUntil and reads the public
 * state of the laser. The kill event, the suspended flag and the slow-motion flag are static, so
 * they outlive a rig; a test that runs several cases has to put them back between cases.
 */
#include <functional>
#include <string>

#include "SightsTest_Support.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/LineRenderer.hpp"

using namespace platform;

namespace {

// Plain pointers into objects that belong to the engine. They dangle once the objects are
// destroyed, so a rig must not be used after its teardown.
struct LaserRig {
    GameObject* sniper = nullptr;
    GameObject* laser = nullptr;
    LaserScopeCSharp* scope = nullptr;
    LineRenderer* line = nullptr;
    Transform* points = nullptr;
};

struct LaserTest : sightstest::SightsFixture {
    // Counts the deaths reported by any laser, since the event is shared by the whole class. Tests
    // that loop over cases zero it themselves.
    int kills = 0;
    // The callback captures this fixture, so the handle is kept as a member and must not outlive
    // it.
    Subscription killSub;

    void listenForKills() {
        killSub = LaserScopeCSharp::OnCharacterDied.subscribe([this] { ++kills; });
    }

    // A sniper's laser at `at` with two aim points, built the way the enemy sniper carries it.
    LaserRig laserAt(const Vec3& at, Transform& cam, float convergeSeconds = 20.0f) {
        LaserRig r;
        r.sniper = &engine->createObject("Sniper");
        r.sniper->transform().setPosition(at);
        // The laser starts as a child of the sniper. ResetTarget takes it out, which is why the
        // loops below destroy laser and sniper separately.
        r.laser = &engine->createObject("Laser", &r.sniper->transform());
        r.line = &r.laser->addComponent<LineRenderer>();
        GameObject& points = engine->createObject("PlayerHitSpawnPoints", &r.laser->transform());
        // The two offsets differ by (0.65, -0.45), so the points start about 0.79 units apart.
        // That is the starting value that spread returns.
        engine->createObject("HitPoint1", &points.transform()).transform().setLocalPosition({-0.35f, 0.2f, 0});
        engine->createObject("HitPoint2", &points.transform()).transform().setLocalPosition({0.3f, -0.25f, 0});
        GameObject& place = engine->createObject("LaserHitPosition", &r.laser->transform());
        // The same vector is expected later as the local position of the aim points under the
        // camera.
        place.transform().setLocalPosition({0, -0.03f, 1.2f});
        r.points = &points.transform();
        r.scope = &r.laser->addComponent<LaserScopeCSharp>();
        r.scope->mainCamTransform = &cam;
        r.scope->PlayerHitSpawnPoints = &points.transform();
        r.scope->positionOfLaserHitting = &place.transform();
        r.scope->PlayerHitSpawnPointsConvergeSpeed = convergeSeconds;
        return r;
    }

    // Needs at least two children. It measures in world space, so the result holds whichever
    // parent the points currently have.
    static float spread(const Transform& points) {
        return glm::length(points.child(0)->position() - points.child(1)->position());
    }

    // Runs frame by frame until `done` holds or `seconds` pass; true when it held.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        // The count assumes 60 frames a second, so 15 seconds allow at most 900 frames. The
        // condition is tested before each frame, and one that already holds runs none.
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (done()) return true;
            engine->run(1);
        }
        // Catches a condition that became true in the very last frame.
        return done();
    }
};

TEST_F(LaserTest, AimPointsConvergeInFrontOfThePlayerAndTheLockKillsOnce) {
    Camera& cam = playerCamera();
    LaserRig rig = laserAt({0, 1.5f, 40}, cam.transform());
    listenForKills();
    EXPECT_FALSE(rig.line->enabled()) << "the beam is dark until the sniper aims";

    rig.scope->ResetTarget();
    EXPECT_TRUE(rig.scope->isStarted);
    EXPECT_TRUE(rig.scope->rotation);
    EXPECT_TRUE(rig.line->enabled());
    // Starting the aim moves the laser to the scene root and hangs the points under the camera, so
    // that they follow the player's head.
    EXPECT_EQ(rig.laser->transform().parent(), nullptr);
    EXPECT_EQ(rig.points->parent(), &cam.transform());
    EXPECT_LT(glm::length(rig.points->localPosition() - Vec3(0, -0.03f, 1.2f)), 1e-5f);
    ASSERT_TRUE(rig.scope->targetSpawnPoint);
    EXPECT_EQ(rig.scope->targetSpawnPoint->parent(), rig.points);

    const float start = spread(*rig.points);
    runFor(5.0);
    // After 5 of 20 seconds three quarters of the gap remain: about 0.59 of the initial 0.79.
    // After 10 seconds it is half, about 0.40.
    EXPECT_NEAR(spread(*rig.points), start * 0.75f, 0.02f);
    runFor(5.0);
    EXPECT_NEAR(spread(*rig.points), start * 0.5f, 0.02f);
    // The beam runs from the rifle to where it aims, near the player's face.
    ASSERT_EQ(rig.line->positionCount(), 2u);
    EXPECT_LT(glm::length(rig.line->positions[0] - rig.laser->transform().position()), 1e-4f);
    EXPECT_LT(glm::length(rig.line->positions[1] - rig.scope->targetSpawnPoint->position()), 0.6f);

    // Brings the total to 19.9 seconds, just short of the 20 the points need to meet.
    runFor(9.9);
    EXPECT_EQ(kills, 0) << "no shot before the aim points meet";
    EXPECT_FALSE(LaserScopeCSharp::suspended);

    EXPECT_TRUE(runUntil([&] { return kills > 0; }, 15.0));
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(LaserScopeCSharp::suspended);
    EXPECT_LE(rig.scope->playerDistance, LaserScopeCSharp::kLockDistance);
    EXPECT_LT(spread(*rig.points), 1e-4f);

    // With the points already together, only the suspended flag keeps a second kill from
    // following.
    runFor(10.0);
    EXPECT_EQ(kills, 1) << "one kill while suspended";
}

TEST_F(LaserTest, AfterARevivedPlayerTheSniperHasToConvergeAgain) {
    Camera& cam = playerCamera();
    // Six seconds to converge, so the 5-second run after the revive ends before a second kill is
    // due.
    LaserRig rig = laserAt({0, 1.5f, 40}, cam.transform(), 6.0f);
    listenForKills();
    rig.scope->ResetTarget();
    const float start = spread(*rig.points);
    ASSERT_TRUE(runUntil([&] { return kills > 0; }, 20.0));

    // The mission lets the snipers aim again a while after the revive.
    LaserScopeCSharp::suspended = false;
    engine->run(1);
    // The single frame closes the gap by only about 0.79 / 360 = 0.002, well inside the margin.
    EXPECT_NEAR(spread(*rig.points), start, 0.01f);
    runFor(5.0);
    EXPECT_EQ(kills, 1) << "the revived player gets a fresh convergence";
    EXPECT_TRUE(runUntil([&] { return kills > 1; }, 20.0));
    EXPECT_EQ(kills, 2);
}

TEST_F(LaserTest, SuspensionAndSlowMotionHoldTheLaserStill) {
    struct Case {
        const char* name;
        // Points at the static flag itself, so one test body can switch either of them.
        bool* flag;
    };
    for (const Case c :
         {Case{"suspended", &LaserScopeCSharp::suspended}, Case{"slow motion", &SessionManager::isSlowMotion}}) {
        SCOPED_TRACE(c.name);
        Camera& cam = playerCamera();
        LaserRig rig = laserAt({0, 1.5f, 40}, cam.transform(), 4.0f);
        listenForKills();
        kills = 0;
        rig.scope->ResetTarget();
        // One of the four seconds, so the flag is raised while the points are still closing.
        runFor(1.0);

        *c.flag = true;
        const Quat held = rig.laser->transform().rotation();
        // Without this move an unchanged rotation would prove nothing. Three units sideways at a
        // distance of 40 shift the aim by about 0.075 radians, which also gives the check after
        // resuming something to detect.
        cam.transform().setPosition({3, 1.7f, 0});  // the player ducks aside: the aim points move
        // Five times the convergence time, so a laser that was not held would have locked by now.
        runFor(20.0);
        EXPECT_LT(math::angle(held, rig.laser->transform().rotation()), 1e-3f);
        EXPECT_EQ(kills, 0);

        *c.flag = false;
        runFor(1.0);
        EXPECT_GT(math::angle(held, rig.laser->transform().rotation()), 0.05f) << "tracking resumes";

        // The aim points hang under the camera and go with it. Removing it also leaves the next
        // case with a single main camera.
        engine->destroyImmediate(cam.gameObject());
        engine->destroyImmediate(*rig.laser);
        engine->destroyImmediate(*rig.sniper);
        LaserScopeCSharp::suspended = false;
    }
}

TEST_F(LaserTest, WhatTheLockDoesDependsOnTheLaserAndTheListener) {
    struct Case {
        const char* name;
        bool noDeath;
        bool listened;
        int kills;
        bool suspended;
        bool beamShown;
    };
    // Each row gives the two inputs, then the state expected 20 seconds after the start: number of
    // kills, whether the lasers are left suspended, and whether the beam still shows.
    const Case cases[] = {
        {"deadly", false, true, 1, true, true},
        {"harmless laser", true, true, 0, false, false},
        {"nobody listening", false, false, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera& cam = playerCamera();
        LaserRig rig = laserAt({0, 1.5f, 30}, cam.transform(), 2.0f);
        rig.scope->NoDeathOnLaser = c.noDeath;
        kills = 0;
        if (c.listened) listenForKills();
        rig.scope->ResetTarget();
        runFor(20.0);
        EXPECT_EQ(kills, c.kills);
        EXPECT_EQ(LaserScopeCSharp::suspended, c.suspended);
        EXPECT_EQ(rig.line->enabled(), c.beamShown);
        EXPECT_EQ(rig.scope->rotation, !c.noDeath) << "a harmless laser stops once it has locked";

        // Ends the subscription here, or the row with nobody listening would still have a listener
        // from an earlier row.
        killSub.reset();
        engine->destroyImmediate(cam.gameObject());
        engine->destroyImmediate(*rig.laser);
        engine->destroyImmediate(*rig.sniper);
        LaserScopeCSharp::suspended = false;
    }
}

TEST_F(LaserTest, ASniperTakenOutDuringTheLockNeverFiresAndFreesTheOthers) {
    Camera& cam = playerCamera();
    LaserRig rig = laserAt({0, 1.5f, 30}, cam.transform(), 2.0f);
    listenForKills();
    rig.scope->ResetTarget();
    // Stops between the lock and the shot. The suspended flag is already up at this point, before
    // any kill is counted.
    ASSERT_TRUE(runUntil([&] { return rig.scope->killPending(); }, 20.0));
    EXPECT_TRUE(LaserScopeCSharp::suspended);

    rig.laser->setActive(false);  // what the sniper's death does to his laser
    runFor(3.0);
    EXPECT_EQ(kills, 0);
    EXPECT_FALSE(LaserScopeCSharp::suspended);
}

TEST_F(LaserTest, ADetachedLaserGoesDarkWhenItsSniperIsSwitchedOff) {
    Camera& cam = playerCamera();
    LaserRig rig = laserAt({0, 1.5f, 30}, cam.transform(), 2.0f);
    listenForKills();
    rig.scope->ResetTarget();
    runFor(0.5);
    // The laser is no longer below the sniper, so switching the sniper off does not reach it
    // through the hierarchy. It has to notice by itself, within two frames.
    ASSERT_EQ(rig.laser->transform().parent(), nullptr);

    rig.sniper->setActive(false);  // the level's root closes at the end of the mission
    engine->run(2);
    EXPECT_FALSE(rig.laser->activeSelf());
    runFor(20.0);
    EXPECT_EQ(kills, 0);
}

TEST_F(LaserTest, StartingWithoutAimPointsLeavesTheLaserOff) {
    Camera& cam = playerCamera();
    LaserRig rig = laserAt({0, 1.5f, 30}, cam.transform());
    // The camera link stays set, so the missing points alone must stop the start.
    rig.scope->PlayerHitSpawnPoints = nullptr;
    // Has to exist before ResetTarget runs, to catch the message it logs.
    LogCapture log;
    rig.scope->ResetTarget();
    runFor(1.0);
    EXPECT_FALSE(rig.scope->isStarted);
    EXPECT_FALSE(rig.line->enabled());
    EXPECT_EQ(rig.laser->transform().parent(), &rig.sniper->transform());
    EXPECT_TRUE(log.contains("no player camera or no aim points"));
}

TEST_F(LaserTest, TheEnemySniperAimsWhenAlertedKillsAndGoesDarkWhenShot) {
    Camera& cam = playerCamera();
    GameObject* sniper = buildContent("prefabs/enemies/EnemySniper");
    ASSERT_NE(sniper, nullptr);
    // Turned by 180 degrees to face the player at the origin. The muzzle is therefore expected at
    // a smaller z than the body, near 44.4 instead of 45.
    sniper->transform().setPositionAndRotation({0, 0, 45}, math::euler(0, 180, 0));
    engine->run(1);
    // The laser object is still inactive here, as checked below, so the search is told to include
    // inactive children.
    auto* scope = sniper->getComponentInChildren<LaserScopeCSharp>(true);
    ASSERT_NE(scope, nullptr);
    EXPECT_FALSE(scope->isStarted);
    EXPECT_FALSE(scope->gameObject().activeInHierarchy());
    listenForKills();

    // No camera link in the prefab: the laser finds the player's main camera.
    sniper->getComponent<CharacterBehaviour>()->onAlert();
    engine->run(1);
    ASSERT_TRUE(scope->isStarted);
    EXPECT_TRUE(scope->gameObject().activeInHierarchy());
    EXPECT_EQ(scope->mainCamTransform.get(), &cam.transform());
    ASSERT_TRUE(scope->PlayerHitSpawnPoints);
    EXPECT_EQ(scope->PlayerHitSpawnPoints->parent(), &cam.transform());
    const Vec3 muzzle = scope->transform().position();
    EXPECT_NEAR(muzzle.z, 44.4f, 0.5f);
    EXPECT_NEAR(muzzle.y, 1.4f, 0.3f);

    EXPECT_TRUE(runUntil([&] { return kills > 0; }, 40.0));
    EXPECT_EQ(kills, 1);

    // Revived, and this time the player shoots first.
    LaserScopeCSharp::suspended = false;
    sniper->getComponent<ScriptedCharacterDamage>()->ApplyDamage(200);
    engine->run(1);
    EXPECT_FALSE(scope->gameObject().activeInHierarchy());
    // As long as the first kill was allowed to take, so a laser that was still aiming would show
    // up as a second kill.
    runFor(40.0);
    EXPECT_EQ(kills, 1);
}

}  // namespace
