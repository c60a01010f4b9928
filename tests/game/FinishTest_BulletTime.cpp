// The finishing shot: which hits the slow bullet takes over, what the take-over sets up, and the
// slow-motion wait for the bullet to reach its victim.
#include <cmath>

#include "FinishTest_Support.hpp"
#include "util/PhysicsLayers.hpp"

namespace finishtest {
namespace {

struct FinishShotTest : FinishFixture {};

TEST_F(FinishShotTest, OnlyTheLastKillThatWouldKillIsTakenOver) {
    enum class On { Body, Head };
    // A last kill of a scripted enemy in the body with a killing shot, unless a row says otherwise.
    struct Case {
        const char* name;
        int killTarget = 1;
        int layer = 15;
        CharacterTypeEnum type = CharacterTypeEnum::ENEMY;
        bool headshotKill = false;
        On part = On::Body;
        float damage = 200.0f;
        bool canBeKilled = true;
        bool levelEndBegun = false;
        bool expected = false;
    };
    const Case cases[] = {
        {.name = "last kill, scripted enemy", .expected = true},
        {.name = "level end already begun", .levelEndBegun = true},
        {.name = "head-shot-only enemy hit in the body", .headshotKill = true},
        {.name = "head-shot-only enemy hit in the head", .headshotKill = true, .part = On::Head, .expected = true},
        {.name = "second-to-last kill", .killTarget = 2},
        {.name = "scenery layer", .layer = 0},
        {.name = "direct-hit layer 30", .layer = 30},
        {.name = "civilian woman", .type = CharacterTypeEnum::CIVILIANFEMALE},
        {.name = "civilian man", .type = CharacterTypeEnum::CIVILIANMALE},
        {.name = "police are not civilians", .type = CharacterTypeEnum::POLICE, .expected = true},
        {.name = "too little damage to kill", .damage = 40.0f},
        {.name = "exactly enough damage", .damage = 100.0f, .expected = true},
        {.name = "character that cannot be killed yet", .canBeKilled = false},
        {.name = "no damage at all", .damage = 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one gtest test, so the fixture is rebuilt by hand for each. Without this
        // the previous row's enemy, level-end flag and slow motion would carry over into the next.
        TearDown();
        SetUp();
        buildMission(c.killTarget);
        Target t = scripted("Target", c.type, c.layer);
        t.cb->HeadshotKill = c.headshotKill;
        t.cb->canBeKilled = c.canBeKilled;
        gm->InLevCRonce = c.levelEndBegun;
        const RaycastHit hit = hitOn(c.part == On::Head ? *t.head : *t.body);
        // The plain question is put before the offer, because an accepted offer starts slow motion
        // and so changes the state the question is asked in. Both must give the same answer for a
        // row.
        EXPECT_EQ(gm->qualifiesForBulletTime(hit, c.damage), c.expected);
        GameObject& bullet = slowBullet();
        EXPECT_EQ(offer(hit, &bullet, c.damage), c.expected);
        EXPECT_EQ(bullet.activeSelf(), c.expected) << "the bullet flies only for a shot taken over";
    }
}

TEST_F(FinishShotTest, AiHitZonesAndDronesQualifyWhenTheyAreTheLastKill) {
    buildMission(1);
    // An AI enemy: the damage component above a hit-zone collider on layer 13.
    GameObject& enemy = engine->createObject("Soldier", &level->transform());
    enemy.transform().setPosition({5, 0, 50});
    auto& damage = enemy.addComponent<CharacterDamage>();
    GameObject& zone = engine->createObject("Chest", &enemy.transform());
    zone.setLayer(PhysicsLayer::AiHitZones);
    Collider& zoneCollider = zone.addComponent<SphereCollider>();
    // The hit lands on the child's collider while the hit points sit on the parent, so the check
    // has to find its way from zone to soldier. Against 100 points, 150 damage kills and 50 does
    // not.
    damage.hitPoints = 100.0f;
    EXPECT_TRUE(gm->qualifiesForBulletTime(hitOn(zoneCollider), 150.0f));
    EXPECT_FALSE(gm->qualifiesForBulletTime(hitOn(zoneCollider), 50.0f)) << "he would walk away from it";

    // The drone carries no damage component, and 10 points of damage are enough: it is not weighed
    // against hit points as the soldier is.
    GameObject& drone = engine->createObject("Drone", &level->transform());
    drone.setLayer(PhysicsLayer::Drones);
    Collider& droneCollider = drone.addComponent<SphereCollider>();
    EXPECT_TRUE(gm->qualifiesForBulletTime(hitOn(droneCollider), 10.0f));
}

TEST_F(FinishShotTest, WithoutASlowBulletTheHitLandsAsUsual) {
    buildMission(1);
    Target t = scripted("Target", CharacterTypeEnum::ENEMY);
    // A refusal must leave no trace. The caller goes on with an ordinary hit, so slow motion or
    // invulnerability set before the refusal would belong to no bullet flight.
    EXPECT_FALSE(offer(hitOn(*t.body), nullptr));
    EXPECT_FALSE(SessionManager::isSlowMotion);
    EXPECT_FALSE(vitals->invulnerable);
}

TEST_F(FinishShotTest, TakeOverSetsUpTheBulletAndTheKillCamera) {
    buildMission(1);
    Target t = scripted("Target", CharacterTypeEnum::ENEMY, 15, {3, 0, 40});
    // Pitch and roll are given values as well as yaw, so that a pivot which copied the victim's
    // whole rotation would fail the checks below.
    t.cb->transform().setEulerAngles({20, 35, 10});
    GameObject& bullet = slowBullet({0, 1.6f, 0});
    bullet.transform().setEulerAngles({0, 5, 0});
    GameObject& flash = engine->createObject("MuzzleFlash");

    ASSERT_TRUE(offer(hitOn(*t.body), &bullet));
    // Straight away: the player is safe, the scene is in slow motion, the bullet is launched.
    EXPECT_TRUE(vitals->invulnerable);
    EXPECT_TRUE(SessionManager::isSlowMotion);
    EXPECT_FALSE(blur->activeSelf()) << "the blur comes a moment later";
    // The take-over gives the bullet a parent, placed at the (0, 1.6, 0) passed to slowBullet. The
    // pointer is asserted because the lines after it dereference it.
    Transform* holder = bullet.transform().parent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->gameObject().name(), "BulletHolder");
    EXPECT_LT(glm::length(holder->position() - Vec3(0, 1.6f, 0)), 1e-4f);
    EXPECT_TRUE(bullet.activeSelf());
    Bullet* b = bullet.getComponent<Bullet>();
    EXPECT_EQ(b->targetEnemy.get(), &t.cb->gameObject());
    EXPECT_FLOAT_EQ(b->damageAmt, 200.0f);

    // The kill camera: three units in front of the victim, turned by its yaw only, looking back.
    GameObject* pivot = gm->killCamPivot();
    ASSERT_NE(pivot, nullptr);
    EXPECT_LT(glm::length(pivot->transform().position() - Vec3(3, 0, 40)), 1e-4f);
    const Vec3 e = pivot->transform().eulerAngles();
    EXPECT_NEAR(e.y, 35.0f, 0.01f);
    // Pitches of 0 and 360 are the same angle. Adding 360 and taking the remainder brings both to
    // 0: 360 + 360 = 720, which leaves 0.
    EXPECT_NEAR(std::fmod(e.x + 360.0f, 360.0f), 0.0f, 0.01f);
    EXPECT_EQ(killCam->transform().parent(), &pivot->transform());
    EXPECT_LT(glm::length(killCam->transform().localPosition() - Vec3(0, 0, 3)), 1e-4f);
    // Two opposite unit vectors add up to nothing, so a sum of almost zero length means that the
    // camera faces against the pivot's forward direction.
    EXPECT_LT(glm::length(killCam->transform().forward() + pivot->transform().forward()), 1e-3f)
        << "looking back at the target";
    EXPECT_FALSE(killCam->activeSelf());
    (void)flash;

    runFor(0.15);
    EXPECT_TRUE(blur->activeSelf());
}

TEST_F(FinishShotTest, TakeOverDisablesTheWeaponAndHidesItsMuzzleFlash) {
    buildMission(1);
    Target t = scripted("Target", CharacterTypeEnum::ENEMY);
    GameObject& rifle = engine->createObject("Rifle");
    auto& weapon = rifle.addComponent<WeaponBehavior>();
    GameObject& flash = engine->createObject("Flash", &rifle.transform());
    weapon.MuzzleFlash = &flash;
    engine->run(2);
    GameObject& bullet = slowBullet();
    // Calls the handler itself instead of going through offer, so that this test can pass in its
    // own weapon and the rifle's transform.
    ASSERT_TRUE(gm->WeaponBehavior_BulletTimeEffect(nullptr, &weapon, hitOn(*t.body), &bullet, 200.0f, Vec3(0, 0, 1),
                                                    Vec3(0, 1.6f, 0), &rifle.transform(), true, false));
    EXPECT_FALSE(weapon.enabled());
    // Scaled seconds: the environment may crawl, so give it time.
    for (int i = 0; i < 600 && flash.activeSelf(); ++i) engine->run(1);
    EXPECT_FALSE(flash.activeSelf());
}

// Runs Death_timer by itself on bare objects, with no shot fired. The victim stands 40 units out
// and nothing moves the bullet but the test, which thereby decides the distance. The kill camera
// hangs under a pivot, as a take-over leaves it.
struct DeathTimerTest : FinishFixture {
    GameObject* bullet = nullptr;
    GameObject* target = nullptr;
    void SetUp() override {
        FinishFixture::SetUp();
        buildMission(1);
        // Set before any timer starts, so that the tests can tell whether this very step is given
        // back afterwards.
        Time::setFixedDeltaTime(0.0125f);
        bullet = &engine->createObject("Bullet");
        target = &engine->createObject("Victim");
        target->transform().setPosition({0, 0, 40});
        GameObject& pivot = engine->createObject("Pivot");
        killCam->transform().setParent(&pivot.transform(), false);
    }
};

TEST_F(DeathTimerTest, NothingSlowsWhileTheBulletStaysAway) {
    gm->Death_timer(&bullet->transform(), &target->transform());
    // Checks each of 720 frames, not just the last, so a brief dip is caught too. The limit of 0.5
    // lies well between normal speed and the 0.08 of the crawl.
    for (int i = 0; i < 60 * 12; ++i) {
        engine->run(1);
        ASSERT_GT(Time::timeScale(), 0.5f) << "frame " << i;
    }
    EXPECT_FALSE(killCam->activeSelf());
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0125f);
}

TEST_F(DeathTimerTest, WithinThreeUnitsTheCrawlAndTheKillCameraRunThenTimeComesBack) {
    gm->Death_timer(&bullet->transform(), &target->transform());
    runFor(2.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // The victim is at 40, so 37.5 leaves a gap of 2.5 units, inside the three that start the
    // crawl. Until here the bullet was far off and time ran at full speed.
    bullet->transform().setPosition({0, 0, 37.5f});
    engine->run(2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.08f);
    // This step is not the earlier one scaled down: 0.0125 times 0.08 would be 0.001. The old step
    // therefore can't be worked out from the crawl and has to be remembered for the end.
    EXPECT_NEAR(Time::fixedDeltaTime(), 0.0064f, 1e-6f);
    EXPECT_FALSE(killCam->activeSelf());
    // At a scale of 0.08 these 1.1 seconds are only 0.088 seconds of game time, so the camera's
    // delay must be counted in real time.
    runFor(1.1);  // real seconds
    EXPECT_TRUE(killCam->activeSelf());
    EXPECT_TRUE(killCam->getComponent<Shake>()->enabled());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.08f);
    runFor(1.6);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0125f) << "the step in force before the shot";
}

TEST_F(DeathTimerTest, ABulletDestroyedOnTheWayGivesTheGameBackAndTheMissionStillEnds) {
    // Builds the state of a flight in progress by hand: last bullet fired, main camera off, time
    // at half speed. The timer has to undo the camera and the time scale although it did not set
    // them here.
    gm->isLastBulletFired = true;
    mainCam->getComponent<Camera>()->setEnabled(false);  // the bullet camera had taken over
    Time::setTimeScale(0.5f);                            // as the bullet's clip leaves it
    gm->Death_timer(&bullet->transform(), &target->transform());
    runFor(1.0);
    // With the bullet gone the distance can never close, so waiting for it alone would leave the
    // player without a camera. The wait must notice the loss and end by itself.
    engine->destroy(*bullet);
    runFor(6.0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0125f);
    EXPECT_TRUE(mainCam->getComponent<Camera>()->enabled());
    EXPECT_FALSE(killCam->activeSelf());
    // The same flag that makes the first test's table refuse a take-over: the level end has begun,
    // though its screen is not checked until five seconds later.
    EXPECT_TRUE(gm->InLevCRonce);
    runFor(5.0);
    EXPECT_TRUE(failed->activeSelf()) << "no kill came: the mission fails instead of hanging";
}

// The kit's bullet time, as an enemy's lucky kill starts it: the game and its physics step slow
// together for the real seconds asked, then both come back; a time scale someone else set in
// the meantime (a kill camera's crawl) is theirs to undo.
struct KitBulletTimeTest : FinishFixture {};

TEST_F(KitBulletTimeTest, SlowsGameAndStepForItsRealSecondsThenGivesBothBack) {
    GameObject& p = engine->createObject("Slowed");
    auto& vitals = p.addComponent<PlayerVitals>();
    engine->run(1);
    // Both starting values are read before the effect begins. The step is compared as a ratio, so
    // the test holds whatever step the engine starts with.
    const float step = Time::fixedDeltaTime();
    const double from = Time::realtimeSinceStartup();
    vitals.ActivateBulletTime(0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), vitals.bulletTimeScale);
    EXPECT_NEAR(Time::fixedDeltaTime(), step * vitals.bulletTimeScale, 1e-6f);
    // At most 120 frames of a sixtieth, two real seconds, so an effect that never ends fails the
    // checks below instead of hanging the run.
    for (int i = 0; i < 120 && vitals.bulletTimeActive(); ++i) engine->step(1.0 / 60.0);
    // The effect can only end on a frame boundary; 0.03 allows a little under two frames of 1/60
    // second.
    EXPECT_NEAR(Time::realtimeSinceStartup() - from, 0.5, 0.03);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), step);

    // A second start also shows that the first one ended fully and can be repeated.
    vitals.ActivateBulletTime(0.5f);
    Time::setTimeScale(0.08f);  // a kill camera takes time over
    for (int i = 0; i < 120 && vitals.bulletTimeActive(); ++i) engine->step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.08f) << "the kill camera's crawl is left alone";
    // The time settings are static and the crawl was deliberately left in force above, so both are
    // put back by hand before the test ends.
    Time::setTimeScale(1.0f);
    Time::setFixedDeltaTime(step);
}

}  // namespace
}  // namespace finishtest
