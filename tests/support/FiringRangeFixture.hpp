#pragma once
// The firing range scene on a fresh install: the rifle prefab on a player stand, with the
// components the range needs registered once. Tests set the stored magazine a rifle upgrade would
// have bought (the range has no menu to buy it through) and may add systems before the load.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../support/FreshInstall.hpp"
#include "audio/GameSounds.hpp"
#include "economy/Constants.hpp"
#include "mission/SessionManager.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/KitCamera.hpp"
#include "platform/kit/KitComponents.hpp"
#include "platform/kit/KitEffects.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "projectiles/ProjectileComponents.hpp"
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponComponents.hpp"

namespace testsupport {

struct FiringRangeFixture : ::testing::Test {
    std::optional<FreshInstall> fresh;
    std::unique_ptr<platform::Engine> engine;
    WeaponBehavior* rifle = nullptr;

    // Opens the range with `magazine` rounds in the rifle's stored magazine.
    void openRange(int magazine) {
        engine.reset();  // a test may open the range again
        fresh.emplace("range");
        static const bool registered = [] {
            platform::Registry& r = platform::Registry::instance();
            platform::registerEngineComponents(r);
            platform::registerKitComponents(r);
            platform::registerKitEffectsComponents(r);
            platform::registerKitCameraComponents(r);
            registerProjectileComponents(r);
            registerWeaponComponents(r);
            GameSounds::registerAll();
            return true;
        }();
        (void)registered;
        SessionManager::currentSelectedGunIndex = 1;
        Sniper::Constants::SetWeaponMagazine(0, magazine);
        engine = std::make_unique<platform::Engine>();
        engine->system<platform::PhysicsWorld>();
        addSystems();
        platform::SceneLoader loader(*engine);
        auto r = loader.load("scenes/tests/FiringRange");
        ASSERT_TRUE(r.ok) << r.error;
        engine->runFor(2.5);
        rifle = engine->findObjectOfType<WeaponBehavior>();
        ASSERT_NE(rifle, nullptr);
    }
    // Systems a test wants in the engine before the scene loads.
    virtual void addSystems() {}

    void TearDown() override {
        engine.reset();
        fresh.reset();
    }
};

}  // namespace testsupport
