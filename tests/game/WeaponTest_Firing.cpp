// The firing gate, ammunition and the reload of the rifle.
#include <cmath>

#include "WeaponTest_Support.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/AudioSource.hpp"

namespace weapontest {
namespace {

using FiringTest = WeaponFixture;

TEST_F(FiringTest, SemiAutomaticFiresOncePerPressAndKeepsTheGapBetweenPresses) {
    weapon->semiAuto = true;
    settle();
    ASSERT_TRUE(shoot());
    // The control is still down: the press latch refuses every further request, however
    // long past the fire interval.
    weapon->semiState = true;
    weapon->lastFireTime = -10.0;
    weapon->shootStartTime = -10.0f;
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(shoot());
    // Released and pressed again at once: the gap of 0.8 x fireRate since the last shot holds.
    weapon->semiState = false;
    weapon->lastFireTime = weapon->time;  // as if the shot had just been fired
    EXPECT_FALSE(shoot());
    engine->runFor(0.8 * weapon->fireRate * 0.5);
    EXPECT_FALSE(shoot());
    engine->runFor(0.8 * weapon->fireRate * 0.6);
    EXPECT_TRUE(shoot());
}

TEST_F(FiringTest, AutomaticWeaponKeepsTheFireRateOnTheAudioClock) {
    settle();
    log.listen();
    std::vector<double> shots;
    for (int frame = 0; frame < 180 && weapon->bulletsLeft > 0; ++frame) {
        if (shoot()) shots.push_back(AudioMixer::current()->dspTime());
        engine->run(1);
    }
    ASSERT_GE(shots.size(), 3u);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.8 * weapon->fireRate - 1e-6);
}

TEST_F(FiringTest, FirstShotEventIsRaisedOnceInTheWeaponsLife) {
    settle();
    log.listen();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(shoot());
        engine->runFor(weapon->fireRate + 0.05);
    }
    EXPECT_EQ(log.count("first shot"), 1);
    EXPECT_TRUE(weapon->fireOnce);
}

struct ReloadCase {
    int reserve;
    int magazineAfter;
    int reserveAfter;
};

class ReloadOrderTest : public WeaponFixture, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadOrderTest, EmptyMagazineReloadsFromTheReserveInOrder) {
    const ReloadCase c = GetParam();
    weapon->ammo = c.reserve;
    settle();
    log.listen();
    while (weapon->bulletsLeft > 0) {
        engine->runFor(weapon->fireRate + 0.05);
        ASSERT_TRUE(shoot());
    }
    ASSERT_EQ(log.lines.back(), "bullets 5 0");
    const float began = Time::time();
    engine->runFor(weapon->fireRate + 0.1);
    ASSERT_TRUE(weapon->reloading());
    EXPECT_FALSE(shoot()) << "a whole-magazine weapon does not fire while reloading";
    engine->runFor(weapon->reloadTime + 0.2);
    EXPECT_FALSE(weapon->reloading());
    const std::vector<std::string> tail(log.lines.end() - 4, log.lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"bullets 5 0", "reload start", "reload end",
                                              "bullets 5 " + std::to_string(c.magazineAfter)}));
    EXPECT_EQ(weapon->bulletsLeft, c.magazineAfter);
    EXPECT_EQ(weapon->ammo, c.reserveAfter);
    EXPECT_GE(Time::time() - began, weapon->reloadTime);
}

INSTANTIATE_TEST_SUITE_P(Reserves, ReloadOrderTest,
                         ::testing::Values(ReloadCase{10, 5, 5},   // a full magazine from a full reserve
                                           ReloadCase{2, 2, 0}));  // what little is left

// A weapon that loads one bullet at a time goes on until the magazine is full, whatever was
// missing, and the last bullet counts like the others.
TEST_F(FiringTest, BulletByBulletReloadFillsTheMagazine) {
    settle();
    weapon->bulletsToReload = 1;
    for (int missing : {1, 2, 3, 4}) {
        SCOPED_TRACE(missing);
        weapon->bulletsLeft = weapon->bulletsPerClip - missing;
        weapon->ammo = 10;
        engine->runFor(weapon->fireRate + 0.05);
        ASSERT_TRUE(weapon->CheckForReload());
        engine->runFor(missing * (weapon->reloadTime + 0.1) + 0.5);
        EXPECT_FALSE(weapon->isReloadRunning());
        EXPECT_EQ(weapon->bulletsLeft, weapon->bulletsPerClip);
        EXPECT_EQ(weapon->ammo, 10 - missing);
        EXPECT_FALSE(weapon->reloading());
    }
}

TEST_F(FiringTest, ReloadWithAnEmptyReserveOnlyReportsTheMagazine) {
    weapon->ammo = 0;
    settle();
    while (weapon->bulletsLeft > 0) {
        ASSERT_TRUE(shoot());
        engine->runFor(weapon->fireRate + 0.05);
    }
    log.listen();
    weapon->StartReload();
    engine->runFor(weapon->reloadTime + 0.5);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"bullets 5 0"}));
    EXPECT_EQ(weapon->bulletsLeft, 0);
    EXPECT_FALSE(weapon->reloading());
}

TEST_F(FiringTest, ReloadInTheFirstTwoSecondsDoesNothing) {
    engine->runFor(0.5);
    weapon->bulletsLeft = 1;
    log.listen();
    weapon->StartReload();
    engine->runFor(1.0);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(weapon->bulletsLeft, 1);
    EXPECT_EQ(weapon->ammo, 10);
}

TEST_F(FiringTest, ReloadButtonConditionsAreCheckedByCheckForReload) {
    settle();
    EXPECT_FALSE(weapon->CheckForReload()) << "full magazine";
    ASSERT_TRUE(shoot());
    EXPECT_FALSE(weapon->CheckForReload()) << "too soon after the shot";
    engine->runFor(weapon->fireRate + 0.05);
    EXPECT_TRUE(weapon->CheckForReload());
    engine->runFor(weapon->reloadTime + 0.2);
    EXPECT_EQ(weapon->bulletsLeft, 5);
    EXPECT_EQ(weapon->ammo, 9);
}

TEST_F(FiringTest, SlowMotionSpacesShotsByTheFireRateInGameTime) {
    settle();
    Time::setTimeScale(0.25f);
    std::vector<float> shots;
    for (int frame = 0; frame < 240 && weapon->bulletsLeft > 0; ++frame) {
        if (shoot()) shots.push_back(Time::time());
        engine->run(1);
    }
    ASSERT_GE(shots.size(), 2u);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], weapon->fireRate - 1e-4f);
    // The shot is heard at once (and pitched down) rather than scheduled on the audio clock.
    ASSERT_TRUE(weapon->firefx);
    EXPECT_NEAR(weapon->firefx->pitch, weapon->firePitch * 0.25f, 1e-5f);
}

// A gun whose magazine size was never stored.
class MissingMagazineTest : public WeaponFixture {
    int storedMagazine() const override { return 0; }
};

TEST_F(MissingMagazineTest, EmptyMagazineOfSizeZeroDoesNotLoopTheReload) {
    log.listen();
    engine->runFor(6.0);
    EXPECT_EQ(weapon->bulletsPerClip, 0);
    EXPECT_FALSE(weapon->isReloadRunning());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_FALSE(shoot());
    // Once the size is stored, the next selection picks it up.
    Sniper::Constants::SetWeaponMagazine(0, 4);
    weapon->InitializeWeapon();
    EXPECT_EQ(weapon->bulletsPerClip, 4);
    EXPECT_EQ(weapon->bulletsLeft, 4);
}

}  // namespace
}  // namespace weapontest
