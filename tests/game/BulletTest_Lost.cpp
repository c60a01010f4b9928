/*
 * Ends the flight early in different ways and checks that the game is released from slow motion.
 * Most tests fly part of the way, remove one participant (the bullet, its holder, the target or
 * the sequence), and then wait for the sequence to report false or for time to return to normal.
 * Whether the shot still lands depends on what was lost: a bullet that goes alone delivers its
 * damage, one that goes with its holder does not. The last suite lets the flight finish and checks
 * that the physics step in force before the shot comes back.
 */
#include "BulletTest_Support.hpp"

using namespace bullettest;

namespace {

using BulletLost = BulletFixture;

// Flies until the clip has sent the bullet on its way and slowed the scene, well short of the
// 3 m that would start the crawl.
void flyPartWay(BulletFixture& f, const Person& p) {
    ASSERT_TRUE(f.runUntil([&] { return f.bullet->startBulletMovement; }, 20.0));
    // The person stands 40 m away, so more than 10 m left keeps the crawl out of play. The scale
    // below 1 is then the clip's doing, and that is what the sequence has to undo.
    ASSERT_GT(f.distanceToHead(p), 10.0f);
    ASSERT_LT(Time::timeScale(), 1.0f);
}

// Something in the way ends the flight: the shot still lands, and the kill-camera wait lets go of
// the game instead of waiting for a bullet that is gone.
TEST_F(BulletLost, ObstacleEndsTheFlightButTheShotLandsAndTimeAndCamerasComeBack) {
    Person p = person();
    auto* damage = p.root->getComponent<ScriptedCharacterDamage>();
    handOver(hitOn(*p.headCollider));
    int destroyed = 0;
    bullet->OnBulletDestroy_Event.addListener([&] { ++destroyed; });
    flyPartWay(*this, p);

    GameObject& wall = engine->createObject("Wall");
    auto& wallCollider = wall.addComponent<CapsuleCollider>();
    Collision c;
    c.collider = Ref<Collider>(&wallCollider);
    // A Ref turns empty when its object is destroyed, which the fixture's plain bulletObj pointer
    // cannot show.
    Ref<GameObject> flying(bulletObj);
    // The collision is delivered by hand with only its collider filled in, so the wall needs no
    // place in the flight path.
    bullet->onCollisionEnter(c);
    engine->step(kDt);

    EXPECT_FALSE(flying) << "a wall destroys the bullet";
    EXPECT_EQ(destroyed, 1);
    EXPECT_LE(damage->hitPoints, 0.0f);
    EXPECT_TRUE(playing(sounds->headShot));

    ASSERT_TRUE(runUntil([&] { return !finished.empty(); }, 5.0));
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_FALSE(sequence->isRunning());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), kStepBefore);
    EXPECT_TRUE(mainCam->getComponent<Camera>()->enabled());
    EXPECT_TRUE(mainCam->getComponent<AudioListener>()->enabled());
    EXPECT_FALSE(deathCam->activeSelf());
    // Two more seconds give a second report the chance to show up before the count is checked.
    runFor(2.0);
    EXPECT_EQ(finished.size(), 1u) << "the end is reported once";
}

TEST_F(BulletLost, BulletDestroyedInFlightStillLandsTheShot) {
    Person p = person();
    auto* damage = p.root->getComponent<ScriptedCharacterDamage>();
    handOver(hitOn(*p.headCollider));
    flyPartWay(*this, p);
    // No collision happens here, so the damage has to come from the loss of the bullet itself.
    engine->destroy(*bulletObj);
    engine->step(kDt);
    EXPECT_LE(damage->hitPoints, 0.0f);
    ASSERT_TRUE(runUntil([&] { return !finished.empty(); }, 5.0));
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(BulletLost, HolderGoingWithTheSceneDeliversNothingButTimeComesBack) {
    Person p = person();
    auto* damage = p.root->getComponent<ScriptedCharacterDamage>();
    handOver(hitOn(*p.headCollider));
    flyPartWay(*this, p);
    // The holder is the bullet's parent, so both go together. This stands for the scene being torn
    // down, where hurting the person would be wrong, yet the time scale and step must still be
    // restored.
    engine->destroy(*holder);
    engine->step(kDt);
    EXPECT_EQ(damage->hitPoints, 100.0f);
    ASSERT_TRUE(runUntil([&] { return !finished.empty(); }, 5.0));
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), kStepBefore);
}

TEST_F(BulletLost, TargetGoneEndsTheWaitToo) {
    Person p = person();
    handOver(hitOn(*p.headCollider));
    flyPartWay(*this, p);
    // The sequence was given the head's transform, which goes with the root. The bullet is still
    // there, so only the missing target can end the wait.
    engine->destroy(*p.root);
    ASSERT_TRUE(runUntil([&] { return !finished.empty(); }, 5.0));
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(mainCam->getComponent<Camera>()->enabled());
}

TEST_F(BulletLost, SequenceDestroyedInTheCrawlLeavesNormalTime) {
    Person p = person();
    handOver(hitOn(*p.headCollider));
    ASSERT_TRUE(runUntil([&] { return sequence->isSlowed(); }, 60.0));
    // In the crawl both the scale and the physics step are changed, and with the sequence gone
    // nothing else is left to put them back later.
    engine->destroy(*sequence);
    engine->step(kDt);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), kStepBefore);
}

// The physics step after the finishing shot is the one the level ran with before it.
struct StepCase {
    float before;
};
struct BulletStep : BulletFixture, ::testing::WithParamInterface<StepCase> {};

TEST_P(BulletStep, FixedStepReturnsToItsValueBeforeTheShot) {
    // Replaces the step chosen in SetUp, and must come before the shot so that this is the value
    // the sequence remembers.
    Time::setFixedDeltaTime(GetParam().before);
    Person p = person();
    handOver(hitOn(*p.headCollider));
    ASSERT_TRUE(runUntil([&] { return sequence->isSlowed(); }, 60.0));
    EXPECT_NEAR(Time::fixedDeltaTime(), 0.08f * 0.08f, 1e-6f);
    ASSERT_TRUE(runUntil([&] { return !sequence->isRunning(); }, 10.0));
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), GetParam().before);
    EXPECT_FLOAT_EQ(sequence->stepBefore(), GetParam().before);
}

// None of the rows equals kStepBefore or the crawl's 0.0064, so restoring a fixed number would
// fail. The rows are named by index because test names cannot contain the dot of a float.
INSTANTIATE_TEST_SUITE_P(Steps, BulletStep, ::testing::Values(StepCase{0.02f}, StepCase{0.01f}, StepCase{1.0f / 30.0f}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
