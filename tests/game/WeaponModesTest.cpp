// The kit's secondary weapon modes on the firing range's test rifle, driven by the keys.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "economy/Constants.hpp"
#include "mission/SessionManager.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "audio/GameSounds.hpp"
#include "platform/kit/KitCamera.hpp"
#include "platform/kit/KitComponents.hpp"
#include "projectiles/ProjectileComponents.hpp"
#include "platform/kit/KitEffects.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Input.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponComponents.hpp"

using namespace platform;

namespace {

struct WeaponModes : ::testing::Test {
    std::string dir;
    std::unique_ptr<Engine> engine;
    WeaponBehavior* rifle = nullptr;

    void SetUp() override {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "longshot-modes-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Resources::setContentRoot(LONGSHOT_CONTENT_DIR);
        static const bool registered = [] {
            registerEngineComponents(Registry::instance());
            registerKitComponents(Registry::instance());
            registerKitEffectsComponents(Registry::instance());
            registerKitCameraComponents(Registry::instance());
            registerProjectileComponents(Registry::instance());
            registerWeaponComponents(Registry::instance());
            GameSounds::registerAll();
            return true;
        }();
        (void)registered;
        StoredSettings::open(dir);
        Input::reset();
        SessionManager::currentSelectedGunIndex = 1;
        Sniper::Constants::SetWeaponMagazine(0, 10);
        engine = std::make_unique<Engine>();
        engine->system<PhysicsWorld>();
        engine->system<EventSystem>();  // and with it the keyboard
        Time::setTimeScale(1.0f);
        SceneLoader loader(*engine);
        auto r = loader.load("scenes/tests/FiringRange");
        ASSERT_TRUE(r.ok) << r.error;
        engine->runFor(2.5);
        rifle = engine->findObjectOfType<WeaponBehavior>();
        ASSERT_NE(rifle, nullptr);
    }
    void TearDown() override {
        Input::reset();
        engine.reset();
        StoredSettings::close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void press(const char* key) {
        Input::setKey(key, true);
        engine->run(1);
        Input::setKey(key, false);
        engine->run(1);
    }
    void burstMode() {
        ASSERT_TRUE(rifle->semiAuto);
        press("b");
        press("b");
        ASSERT_TRUE(rifle->burstFire);
    }
};

}  // namespace

TEST_F(WeaponModes, TheModeKeyCyclesSemiAutoBurstAndBack) {
    EXPECT_TRUE(rifle->semiAuto);
    press("b");
    EXPECT_FALSE(rifle->semiAuto);
    EXPECT_FALSE(rifle->burstFire);
    EXPECT_FLOAT_EQ(rifle->flashFadeRate, 6.5f);
    press("b");
    EXPECT_TRUE(rifle->burstFire);
    press("b");
    EXPECT_TRUE(rifle->semiAuto);
    EXPECT_FALSE(rifle->burstFire);
    EXPECT_FLOAT_EQ(rifle->flashFadeRate, 3.5f);
}

TEST_F(WeaponModes, ABurstFiresItsShotsFromOnePress) {
    burstMode();
    rifle->fireRate = 0.1f;  // the sniper rifle's own rate would take seconds
    const int before = rifle->bulletsLeft;
    press("space");
    engine->runFor(1.5);
    EXPECT_EQ(before - rifle->bulletsLeft, rifle->burstShots);
    EXPECT_FALSE(rifle->burstState);
}

// A reload or a weapon switch abandons the burst; it does not pick up again afterwards.
TEST_F(WeaponModes, ABurstIsAbandonedOnReloadOrSwitch) {
    for (bool reload : {true, false}) {
        SCOPED_TRACE(reload ? "reload" : "switch");
        SetUp();
        burstMode();
        rifle->fireRate = 0.5f;  // slow enough to step in between the shots
        const int before = rifle->bulletsLeft;
        Input::setKey("space", true);
        engine->run(1);
        Input::setKey("space", false);
        ASSERT_TRUE(rifle->burstState);
        PlayerArsenal* arsenal = engine->findObjectOfType<PlayerArsenal>();
        if (reload) {
            rifle->StartReload();
        } else {
            ASSERT_NE(arsenal, nullptr);
            arsenal->switching = true;
        }
        engine->run(2);
        EXPECT_FALSE(rifle->burstState);
        if (arsenal) arsenal->switching = false;
        const int fired = before - rifle->bulletsLeft;
        engine->runFor(2.0);
        EXPECT_LT(fired, rifle->burstShots);
        if (!reload) {
            EXPECT_EQ(before - rifle->bulletsLeft, fired) << "no shot after the switch";
        }
        TearDown();
    }
    SetUp();
}

// With an empty gun the trigger swings the off-hand melee when the weapon allows it; no
// ammunition is spent and the swing ends after meleeAttackTime.
TEST_F(WeaponModes, MeleeWithAnEmptyGun) {
    rifle->meleeIfNoAmmo = true;
    rifle->bulletsLeft = 0;
    rifle->ammo = 0;
    Input::setKey("space", true);
    engine->run(1);
    Input::setKey("space", false);
    EXPECT_TRUE(rifle->meleeActive);
    EXPECT_EQ(rifle->bulletsLeft, 0);
    EXPECT_EQ(rifle->ammo, 0);
    engine->runFor(rifle->meleeAttackTime + 0.1);
    EXPECT_FALSE(rifle->meleeActive);

    rifle->meleeIfNoAmmo = false;
    press("space");
    EXPECT_FALSE(rifle->meleeActive) << "without meleeIfNoAmmo an empty gun only clicks";
    press("v");
    EXPECT_TRUE(rifle->meleeActive) << "the melee key still swings";
}

TEST(WeaponModesHold, TheHoldMultiplierIsTheShareOfTheLongestUsefulHold) {
    struct Case {
        float held, maxHold, mult;
    };
    const Case cases[] = {{1.5f, 3.0f, 0.5f}, {5.0f, 3.0f, 1.0f},  {0.0f, 3.0f, 0.0f},
                          {1.0f, 0.0f, 1.0f}, {1.0f, -2.0f, 1.0f}, {NAN, 3.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WeaponBehavior::holdMultiplier(c.held, c.maxHold), c.mult) << c.held << " " << c.maxHold;
}

TEST_F(WeaponModes, HoldAndReleaseWithNoMaximumFiresAtFullStrength) {
    rifle->fireOnRelease = true;
    rifle->maxHoldTime = 0.0f;
    const int before = rifle->bulletsLeft;
    Input::setKey("space", true);
    engine->run(1);
    EXPECT_FLOAT_EQ(rifle->fireHoldMult, 1.0f);
    Input::setKey("space", false);
    engine->runFor(rifle->releaseTime + 0.1);
    EXPECT_EQ(before - rifle->bulletsLeft, 1);
}
