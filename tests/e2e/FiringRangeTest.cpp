// The firing range scene: the rifle prefab on a player stand, fired through its real links.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "mission/SessionManager.hpp"
#include "economy/Constants.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/kit/ImpactEffects.hpp"
#include "platform/kit/KitComponents.hpp"
#include "platform/kit/KitEffects.hpp"
#include "platform/kit/LandMine.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponComponents.hpp"

namespace {

using namespace platform;

struct FiringRange : ::testing::Test {
    std::string dir;
    std::unique_ptr<Engine> engine;
    WeaponBehavior* rifle = nullptr;
    GameObject* camera = nullptr;

    void SetUp() override {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "longshot-range-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Resources::setContentRoot(LONGSHOT_CONTENT_DIR);
        static const bool registered = [] {
            registerEngineComponents(Registry::instance());
            registerKitComponents(Registry::instance());
            registerKitEffectsComponents(Registry::instance());
            registerWeaponComponents(Registry::instance());
            return true;
        }();
        (void)registered;
        StoredSettings::open(dir);
        SessionManager::currentSelectedGunIndex = 1;
        Sniper::Constants::SetWeaponMagazine(0, 5);
        engine = std::make_unique<Engine>();
        engine->system<PhysicsWorld>();
        Time::setTimeScale(1.0f);
        SceneLoader loader(*engine);
        auto r = loader.load("scenes/tests/FiringRange");
        ASSERT_TRUE(r.ok) << r.error;
        engine->runFor(2.5);
        camera = engine->find("Player/Main Camera");
        ASSERT_NE(camera, nullptr);
        rifle = engine->findObjectOfType<WeaponBehavior>();
        ASSERT_NE(rifle, nullptr);
    }
    void TearDown() override {
        engine.reset();
        StoredSettings::close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void aimAt(const std::string& name) {
        GameObject* t = engine->find(name);
        ASSERT_NE(t, nullptr);
        camera->transform().lookAt(t->transform().position());
        engine->run(1);
    }
    bool shoot() {
        const int before = rifle->bulletsLeft;
        rifle->Fire();
        return rifle->bulletsLeft < before;
    }
};

TEST_F(FiringRange, RifleLoadsWithItsEditorValuesAndTheStoredMagazine) {
    EXPECT_EQ(rifle->bulletsPerClip, 5);
    EXPECT_EQ(rifle->bulletsLeft, 5);
    EXPECT_EQ(rifle->damage, 100);
    EXPECT_TRUE(rifle->semiAuto);
    EXPECT_FALSE(rifle->bulletMask.contains(18));
    ASSERT_TRUE(rifle->fireSnd);
    EXPECT_GT(rifle->fireSnd->length(), 0.1f);
    ASSERT_TRUE(rifle->weaponMesh);
}

TEST_F(FiringRange, ShotsBreakTheCrateSetOffTheMineAndMissOnTheWall) {
    int missed = 0;
    auto sub = WeaponBehavior::OnFirstShotMissed.subscribe([&] { ++missed; });
    aimAt("Crate");
    ASSERT_TRUE(shoot());
    EXPECT_TRUE(engine->find("Crate")->getComponent<BreakableProp>()->broken());
    EXPECT_EQ(missed, 0);

    engine->runFor(rifle->fireRate + 0.1);
    aimAt("Barrel");
    ASSERT_TRUE(shoot());
    EXPECT_EQ(missed, 1) << "an explosive that only blasts hurt counts as a miss";

    engine->runFor(rifle->fireRate + 0.1);
    aimAt("Mine");
    auto* mine = engine->find("Mine")->getComponent<LandMine>();
    ASSERT_TRUE(shoot());
    EXPECT_TRUE(mine->exploded());
    EXPECT_EQ(missed, 2);

    engine->runFor(rifle->fireRate + 0.1);
    aimAt("Wall");
    ASSERT_TRUE(shoot());
    EXPECT_EQ(missed, 3);
    auto* fx = engine->find("Player")->getComponent<ImpactEffects>();
    EXPECT_GE(fx->liveMarks(), 1);
}

}  // namespace
