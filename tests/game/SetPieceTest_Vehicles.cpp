// Cars, the police backup, the drone and the helicopter in a mission: what a burst tyre, an
// arrival or a hit does to the outcome.
#include <gtest/gtest.h>

#include "SetPieceTest_Support.hpp"
#include "mission/SingleSceneTemplateConstants.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "setpieces/BurstTire.hpp"
#include "setpieces/CarBackupManager.hpp"
#include "setpieces/ChopperWingsRotator.hpp"
#include "setpieces/Drone.hpp"
#include "setpieces/SimpleVehicle.hpp"
#include "setpieces/chopperScript.hpp"
#include "util/SceneProps.hpp"

using namespace platform;
using namespace setpiecetest;
using Hint = GamePlayManager::LevelFailHintEnum;

namespace {

using Vehicles = SetPieceFixture;

// Takes the expected wording from the game's own table, so rewording a hint does not break these
// tests.
std::string textOf(Hint h) { return SingleSceneTemplate::Constants::LevelFailHintTexts(h); }

// The route is 80 m at 6 m/s, over 13 s of driving, so the jeep cannot stop by reaching its end
// during the roughly 4 s this test runs.
TEST_F(Vehicles, AShotTyreStopsThePlainCarAndWinsThreeSecondsLater) {
    build(1);
    GameObject* jeep = prefab("prefabs/setpieces/EnemyJeep", Vec3(-20, 0, 30));
    ASSERT_NE(jeep, nullptr);
    PathFollower& drive = route(*jeep, Vec3(-20, 0, 30), Vec3(60, 0, 30), 6.0f);
    drive.startFollowing();
    runFor(1.0);
    ASSERT_TRUE(drive.isMoving());
    auto* tyre = jeep->transform().find("Wheel0")->gameObject().getComponent<BurstTire>();
    ASSERT_NE(tyre, nullptr);
    tyre->HitTire();
    // No frame runs between the hit and these checks, so the stop, the crash clip and the wheel
    // changes must all happen inside HitTire itself.
    EXPECT_FALSE(drive.isMoving());
    EXPECT_TRUE(jeep->getComponent<Animation>()->isPlaying("CarCrash"));
    EXPECT_FALSE(jeep->getComponent<SimpleVehicle>()->isActive);
    // One burst tyre switches off the colliders of all four wheels, so the others can no longer be
    // struck.
    for (const char* w : {"Wheel0", "Wheel1", "Wheel2", "Wheel3"})
        EXPECT_FALSE(jeep->transform().find(w)->gameObject().getComponent<BoxCollider>()->enabled()) << w;
    const Vec3 stoppedAt = jeep->transform().position();
    // 2.9 s and then 0.2 s more bracket the three-second delay: nothing is shown at 2.9 s, and the
    // win is up by 3.1 s.
    runFor(2.9);
    EXPECT_FALSE(complete->activeSelf());
    runFor(0.2);
    EXPECT_TRUE(complete->activeSelf()) << "the crash wins";
    // At 6 m/s the jeep would have covered more than 18 m in this time, so a centimetre means that
    // it really stands still.
    EXPECT_LT(glm::length(jeep->transform().position() - stoppedAt), 0.01f);
}

// Shot to pieces, the jeep stops on its route with its wheels still, is reported once, and the
// mission counts it.
TEST_F(Vehicles, AnExplodingJeepStopsAndIsReportedOnce) {
    build(1);
    GameObject* jeep = prefab("prefabs/setpieces/EnemyJeep", Vec3(-20, 0, 30));
    ASSERT_NE(jeep, nullptr);
    PathFollower& drive = route(*jeep, Vec3(-20, 0, 30), Vec3(60, 0, 30), 6.0f);
    drive.startFollowing();
    runFor(0.5);
    int reported = 0;
    auto sub = ExplosiveObject::OnDetroyAllVehicles.subscribe([&] { ++reported; });
    auto* charge = jeep->transform().find("Body")->gameObject().getComponent<ExplosiveObject>();
    ASSERT_NE(charge, nullptr);
    // The flag comes from the prefab; checking it first makes a changed prefab fail here and not
    // in the counts below.
    ASSERT_TRUE(charge->CarEnemy);
    // Damage equal to the remaining hit points brings them to exactly zero, which must already set
    // off the charge.
    charge->ApplyDamage(charge->hitPoints);
    // A second hit in the same frame, with the fuse already lit, must not add another report or
    // another kill.
    charge->ApplyDamage(50.0f);
    // Covers the 0.2 s fuse with a small margin, so the blast has happened when the counts are
    // read.
    runFor(0.3);
    EXPECT_TRUE(drive.isPaused());
    EXPECT_FALSE(jeep->getComponent<SimpleVehicle>()->isActive) << "the wheels stop";
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(level->killCount, 1);
    runFor(5.0);
    EXPECT_TRUE(complete->activeSelf());
}

TEST_F(Vehicles, AnEscapeCarsBurstTyreOpensItsDoorAndTheCriminalRuns) {
    build(1);
    GameObject* car = prefab("prefabs/setpieces/EscapeCar", Vec3(0, 0, 30));
    ASSERT_NE(car, nullptr);
    PathFollower& drive = route(*car, Vec3(0, 0, 30), Vec3(80, 0, 30), 6.0f);
    drive.startFollowing();
    GameObject& criminal = car->transform().find("Criminal")->gameObject();
    auto* cb = criminal.getComponent<CharacterBehaviour>();
    ASSERT_NE(cb, nullptr);
    // The runner starts with speed 0, so the positive speed checked at the end has to be set when
    // he is alerted. His 197 m route is long enough that he is still on it then.
    PathFollower& run = route(criminal, Vec3(-3, 0, 30), Vec3(-200, 0, 30), 0.0f);
    runFor(0.5);
    car->transform().find("Wheel2")->gameObject().getComponent<BurstTire>()->HitTire();
    EXPECT_FALSE(drive.isMoving());
    // 4.8 s and then 0.4 s more put the checks on either side of the five-second wait.
    runFor(4.8);
    EXPECT_FALSE(cb->isAlerted) << "the criminal waits five seconds";
    runFor(0.4);
    EXPECT_TRUE(car->getComponent<Animation>()->isPlaying(BurstTire::kDoorOpenClip));
    EXPECT_TRUE(cb->isAlerted);
    runFor(1.0);
    EXPECT_TRUE(run.isMoving()) << "off on the run";
    EXPECT_GT(run.speed, 0.0f);
    // By now 6.2 s have passed since the hit, about twice the delay after which the plain car's
    // crash wins, so a crash report would already show.
    EXPECT_FALSE(complete->activeSelf()) << "no crash reported for an escape car";
    EXPECT_FALSE(failed->activeSelf());
}

// The prison police car: it sets off after its delay and, at the end of its route, fails the
// mission, unless the finishing bullet is already flying.
TEST_F(Vehicles, ThePoliceCarReachingItsEndFailsUnlessTheFinishingBulletFlies) {
    for (bool bulletInFlight : {false, true}) {
        SCOPED_TRACE(bulletInFlight ? "bullet in flight" : "no bullet");
        CarBackupManager* backup = nullptr;
        GameObject* police = nullptr;
        // The callback adds the manager and the car to the level while it is being built, so both
        // are in place before startGame begins the delay.
        build(1, [&](LevelScript& l) {
            backup = &l.gameObject().addComponent<CarBackupManager>();
            police = prefab("prefabs/setpieces/PoliceCar", Vec3(0, 0, 40));
            backup->PoliceCar = police;
            backup->isPrison = true;
            backup->waitBeforeBackupTime = 1.0f;
            // Collects the rotating parts found under the car, so that the wheel check below
            // covers all that were handed to the manager.
            for (Rotate* r : police->getComponentsInChildren<Rotate>()) backup->Wheels.emplace_back(r);
            backup->doorTransform = police->transform().find("Door");
            backup->closeDoorRotation = Vec3(0, -60, 0);
        });
        // 12 m at 6 m/s takes 2 s, so after the 1 s delay the car arrives about 3 s into the game.
        PathFollower& drive = route(*police, Vec3(0, 0, 40), Vec3(0, 0, 52), 6.0f);
        // The end of the route calls the manager through a binding made from the method's name, so
        // renaming that method means changing this string too.
        drive.onPathEnd.bindings.push_back(rulestest::bindTo(*backup, "ReachedEndPoint_LevelFailed"));
        level->startGame();
        runFor(0.9);
        EXPECT_FALSE(drive.isMoving()) << "waiting for its delay";
        runFor(0.3);
        EXPECT_TRUE(drive.isMoving());
        // The flag is set while the car is on its way, at about 1.2 s, so that it is in place when
        // the arrival is handled near 3 s.
        gm->isLastBulletFired = bulletInFlight;
        runFor(2.2);
        EXPECT_TRUE(drive.finished());
        runFor(2.5);
        EXPECT_EQ(failed->activeSelf(), !bulletInFlight);
        EXPECT_EQ(hint->text, bulletInFlight ? std::string() : textOf(Hint::CRIMINAL_CAR_ESCAPED));
        // Both outcomes are covered by one comparison: the wheels stay enabled when the bullet is
        // flying and are disabled when the mission fails.
        for (auto& w : backup->Wheels) EXPECT_EQ(w->enabled(), bulletInFlight) << "wheels stop on a failure";
        // The door shuts only for the finishing shot's camera.
        backup->CloseDoor();
        runFor(0.4);
        const float yaw = backup->doorTransform->localEulerAngles().y;
        // A yaw of -60 degrees can be read back as 300, so both forms count as shut. The
        // comparison also requires the door not to be there when no bullet is flying.
        EXPECT_EQ(std::fabs(yaw - 300.0f) < 1.0f || std::fabs(yaw + 60.0f) < 1.0f, bulletInFlight) << yaw;
        // Each round needs a fresh mission. The framework calls SetUp and TearDown once around the
        // whole body, so the round ends with a new SetUp, which also leaves a valid fixture for
        // the final TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(Vehicles, BackupTaggedCarBackupArrivingWins) {
    CarBackupManager* backup = nullptr;
    GameObject* police = nullptr;
    build(1, [&](LevelScript& l) {
        backup = &l.gameObject().addComponent<CarBackupManager>();
        police = prefab("prefabs/setpieces/PoliceCar", Vec3(0, 0, 40));
        // The car starts hidden, and its appearance after the delay is what shows that the backup
        // was sent.
        police->setActive(false);
        backup->PoliceCar = police;
        backup->waitBeforeBackupTime = 0.5f;
    });
    ASSERT_TRUE(police->compareTag("CarBackup"));
    PathFollower& drive = route(*police, Vec3(0, 0, 40), Vec3(0, 0, 46), 6.0f);
    // Overrides the helper's default so that the car drives off by itself once activated; this
    // test makes no startFollowing call.
    drive.startOnAwake = true;
    drive.onPathEnd.bindings.push_back(rulestest::bindTo(*backup, "ReachedEndPoint_BackupArrived"));
    level->startGame();
    runFor(0.4);
    EXPECT_FALSE(police->activeSelf());
    runFor(0.2);
    EXPECT_TRUE(police->activeSelf()) << "the backup arrives after its delay";
    // Activated at 0.5 s, the car needs 1 s for its 6 m and arrives near 1.5 s; this wait brings
    // the clock to 1.8 s.
    runFor(1.2);
    EXPECT_TRUE(drive.finished());
    runFor(2.2);
    EXPECT_TRUE(complete->activeSelf());
}

TEST_F(Vehicles, ADroneReachingThePlayerFails) {
    build(1);
    GameObject* drone = prefab("prefabs/setpieces/Drone", Vec3(0, 8, 30));
    ASSERT_NE(drone, nullptr);
    PathFollower& fly = route(*drone, Vec3(0, 8, 30), Vec3(0, 8, 20), 5.0f);
    fly.onPathEnd.bindings.push_back(rulestest::bindTo(*drone->getComponent<Drone>(), "ReachedClose_Player"));
    fly.startFollowing();
    // 10 m at 5 m/s takes 2 s, so the drone has just arrived. The hint must be set by now, while
    // the failure screen is required only after the further wait.
    runFor(2.2);
    EXPECT_EQ(hint->text, textOf(Hint::DRONE_CAUGHT));
    runFor(3.2);
    EXPECT_TRUE(failed->activeSelf());
}

// A hit stops the drone and its rotors at once. Damage it survives sends it on its way again;
// damage it does not survive blows it up, drops it, and counts as the kill.
TEST_F(Vehicles, AHitTheDroneSurvivesResumesItsFlightOneItDoesNotDestroysIt) {
    build(1);
    GameObject* drone = prefab("prefabs/setpieces/Drone", Vec3(0, 8, 60));
    ASSERT_NE(drone, nullptr);
    // 60 m at 2 m/s is 30 s of flight, so the drone cannot reach the end of its route during this
    // test and any stop comes from a hit.
    PathFollower& fly = route(*drone, Vec3(0, 8, 60), Vec3(0, 8, 0), 2.0f);
    fly.startFollowing();
    runFor(0.5);
    Drone* d = drone->getComponent<Drone>();
    auto rotors = drone->getComponentsInChildren<Rotate>();
    ASSERT_EQ(rotors.size(), 4u);
    // Remembered before the hit, which sets the speeds to zero, so that the resumed rotors can be
    // compared with it. One value serves for all four.
    const float spin = rotors[0]->speed;
    auto* body = drone->getComponent<Rigidbody>();

    // A hit is handled in two calls: OnBulletHit stops the drone, and AfterSlowMotionBulletHit
    // then decides whether it flies on or falls. The second depends on the damage given to the
    // first, so the order matters.
    d->OnBulletHit(40.0f);
    EXPECT_TRUE(fly.isPaused());
    for (Rotate* r : rotors) EXPECT_EQ(r->speed, 0.0f);
    d->AfterSlowMotionBulletHit();
    EXPECT_TRUE(fly.isMoving()) << "it shrugged off the hit and flies on";
    for (Rotate* r : rotors) EXPECT_EQ(r->speed, spin);
    // The body stays kinematic while the drone follows its path; physics takes over when it is
    // destroyed.
    EXPECT_TRUE(body->isKinematic());
    runFor(1.0);
    EXPECT_EQ(level->killCount, 0);

    d->OnBulletHit(100.0f);
    d->AfterSlowMotionBulletHit();
    EXPECT_FALSE(body->isKinematic()) << "falls";
    EXPECT_TRUE(fly.isPaused());
    // Leaves time for the explosion, because the kill is counted with the blast and not with the
    // call above.
    runFor(0.4);
    EXPECT_EQ(level->killCount, 1) << "its explosion counts as the kill";
    runFor(5.0);
    EXPECT_TRUE(complete->activeSelf());
}

// The first level's opening: the figure runs, climbs in, and the helicopter lifts off with its
// guns showing, however few guns it carries.
TEST_F(Vehicles, TheHelicopterOpeningShowsTheGunsItHasAndLiftsOff) {
    build(1);
    GameObject* heli = prefab("prefabs/setpieces/Helicopter", Vec3(0, 0, 30));
    ASSERT_NE(heli, nullptr);
    auto* chopper = heli->getComponent<chopperScript>();
    ASSERT_NE(chopper, nullptr);
    // Shortened before the opening plays, so the code that shows the guns has to go by the list's
    // real length.
    chopper->gunMesh.resize(3);  // fewer guns than the full set
    // The helper leaves startOnAwake off, so the movement checked below has to be started by the
    // helicopter's own script.
    route(*heli, Vec3(0, 0, 30), Vec3(0, 40, 200), 10.0f);
    GameObject& figure = heli->transform().find("BoardingParent/Figure")->gameObject();
    runFor(2.3);
    EXPECT_EQ(chopper->level, 1);
    EXPECT_TRUE(figure.getComponent<Animation>()->isPlaying("Run"));
    runFor(3.0);
    EXPECT_NEAR(heli->transform().find("BoardingParent")->position().y, 0.33f, 1e-4f);
    EXPECT_TRUE(figure.activeSelf());
    // The checks fall at about 2.3, 5.3 and 9.5 s: running, in place at the boarding point, and
    // finally aboard with the helicopter moving.
    runFor(4.2);
    EXPECT_FALSE(figure.activeSelf()) << "aboard";
    EXPECT_TRUE(heli->getComponent<PathFollower>()->isMoving());
    EXPECT_FALSE(heli->transform().find("ChopperCamera")->gameObject().activeSelf());
    for (int i = 0; i < 10; ++i) {
        auto* gun = heli->transform().find("Gun" + std::to_string(i))->gameObject().getComponent<MeshRenderer>();
        // The prefab has Gun0 to Gun9, but the list holds three entries: guns 0 to 2 must be
        // visible and 3 to 9 hidden.
        EXPECT_EQ(gun->enabled(), i < 3) << "gun " << i;
    }
}

TEST_F(Vehicles, ARotorWindsUpByOneDegreePerSecondEachFrameToItsTop) {
    GameObject& rotor = engine->createObject("Rotor");
    auto& r = rotor.addComponent<ChopperWingsRotator>();
    r.maxSpeed = 30.0f;
    // The speed grows by 1 per frame whatever the frame's length, so 10 frames give exactly 10.
    engine->run(10);
    EXPECT_FLOAT_EQ(r.speed, 10.0f);
    // 50 frames in total would give 50 without a limit; the result must stop at maxSpeed.
    engine->run(40);
    EXPECT_FLOAT_EQ(r.speed, 30.0f);
}

}  // namespace
