// The firing range's test weapons played through their keys from a fresh install: the fire-mode
// key turns the test rifle to bursts and one press of the trigger fires a whole burst; the
// grenade, drawn on 2 and thrown by holding G, goes off where it lands.
#include "../game/MissionTest_Support.hpp"
#include "platform/kit/ObjectPool.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "weapon/ThrownProjectile.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

namespace {

struct RangeModes : missiontest::MissionFixture {
    void openRange() {
        auto r = scenes().loadSceneNow("tests/FiringRange");
        ASSERT_TRUE(r.ok) << r.error;
        // The rifle is raised and the level's first seconds are over.
        engine->runFor(2.5);
    }
    WeaponBehavior* weapon(const std::string& name) {
        GameObject* g = find("Player/Main Camera/WeaponHolder/" + name);
        return g ? g->getComponent<WeaponBehavior>() : nullptr;
    }
    void key(const char* name, double seconds = 1.0 / 60.0) {
        Input::setKey(name, true);
        engine->runFor(seconds);
        Input::setKey(name, false);
        engine->run(1);
    }
};

}  // namespace

TEST_F(RangeModes, TheModeKeyTurnsTheRifleToBurstsAndOnePressFiresABurst) {
    openRange();
    WeaponBehavior* rifle = weapon("Rifle");
    ASSERT_NE(rifle, nullptr);
    ASSERT_TRUE(rifle->gameObject().activeInHierarchy());
    ASSERT_GE(rifle->bulletsLeft, rifle->burstShots) << "the first run seeds the magazine";
    ASSERT_TRUE(rifle->semiAuto);
    key("b");
    EXPECT_FALSE(rifle->semiAuto) << "automatic";
    key("b");
    ASSERT_TRUE(rifle->burstFire) << "burst";

    int shots = 0;
    auto sub = WeaponBehavior::onBulletsUpdate.subscribe([&](int, int) { ++shots; });
    key("space");
    // At the rifle's own rate the burst takes a few seconds.
    for (int i = 0; i < 60 * 10 && (rifle->burstState || shots == 0); ++i) engine->run(1);
    EXPECT_EQ(shots, rifle->burstShots);
    engine->runFor(2.0);
    EXPECT_EQ(shots, rifle->burstShots) << "one press, one burst";

    key("b");
    EXPECT_TRUE(rifle->semiAuto) << "and back to single shots";
}

TEST_F(RangeModes, AThrownGrenadeGoesOffWhereItLands) {
    openRange();
    key("2");
    WeaponBehavior* hand = weapon("GrenadeHand");
    ASSERT_NE(hand, nullptr);
    ASSERT_TRUE(hand->gameObject().activeInHierarchy());
    EXPECT_FALSE(weapon("Rifle")->gameObject().activeInHierarchy());
    engine->runFor(hand->readyTime + 0.1);

    const int before = hand->bulletsLeft;
    key("g", 1.0);
    engine->runFor(hand->releaseTime + 0.1);
    EXPECT_EQ(hand->bulletsLeft, before - 1);
    GameObject* grenade = hand->lastProjectile();
    ASSERT_NE(grenade, nullptr);
    auto* bang = grenade->getComponent<ExplosiveObject>();
    auto* thrown = grenade->getComponent<ThrownProjectile>();
    ASSERT_TRUE(bang && thrown);
    EXPECT_EQ(bang->blasts(), 0);

    engine->runFor(thrown->fuse + 0.2);
    EXPECT_EQ(bang->blasts(), 1);
    EXPECT_GT(grenade->transform().position().z, 5.0f) << "thrown well ahead";
    EXPECT_NEAR(grenade->transform().position().y, 0.05f, 0.1f) << "lying on the ground";
    // Once its bang has sounded it goes back to the pool, ready to be thrown again.
    engine->runFor(4.0);
    auto* pool = find("Player")->getComponent<ObjectPool>();
    EXPECT_EQ(pool->activeCount(1), 0);
}
