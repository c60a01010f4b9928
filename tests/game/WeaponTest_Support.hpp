#pragma once
// A firing stand built in code: a camera looking down +z with the rifle under it, a player with
// the kit's effects, and helpers to put targets in front of the muzzle.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/FreshInstall.hpp"
#include "economy/Constants.hpp"
#include "mission/SessionManager.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/ImpactEffects.hpp"
#include "platform/kit/KitComponents.hpp"
#include "platform/kit/KitEffects.hpp"
#include "platform/kit/ObjectPool.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "weapon/Damageable.hpp"
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponComponents.hpp"

namespace weapontest {

using namespace platform;

inline void registerOnce() {
    static const bool done = [] {
        registerEngineComponents(Registry::instance());
        registerKitComponents(Registry::instance());
        registerKitEffectsComponents(Registry::instance());
        registerWeaponFiringComponents(Registry::instance());
        return true;
    }();
    (void)done;
}

// Every event the weapon raised, in order, as text.
struct EventLog {
    std::vector<std::string> lines;
    Subscription a, b, c, d;
    void listen() {
        a = WeaponBehavior::onBulletsUpdate.subscribe([this](int total, int left) {
            lines.push_back("bullets " + std::to_string(total) + " " + std::to_string(left));
        });
        b = WeaponBehavior::onReloadingWeapon.subscribe(
            [this](bool s) { lines.push_back(s ? "reload start" : "reload end"); });
        c = WeaponBehavior::onFireOneShot.subscribe([this] { lines.push_back("first shot"); });
        d = WeaponBehavior::OnFirstShotMissed.subscribe([this] { lines.push_back("missed"); });
    }
    int count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += l == s;
        return n;
    }
};

struct WeaponFixture : ::testing::Test {
    std::optional<testsupport::FreshInstall> fresh;
    std::string dir;
    std::unique_ptr<Engine> engine;
    GameObject* cameraObj = nullptr;
    GameObject* player = nullptr;
    GameObject* rifle = nullptr;
    WeaponBehavior* weapon = nullptr;
    ImpactEffects* effects = nullptr;
    EventLog log;

    // The stored magazine of gun 1; 0 leaves the key out.
    virtual int storedMagazine() const { return 5; }

    void SetUp() override {
        fresh.emplace("weapon");
        dir = fresh->dir();
        registerOnce();
        SessionManager::currentSelectedGunIndex = 1;
        if (storedMagazine() > 0) Sniper::Constants::SetWeaponMagazine(0, storedMagazine());
        engine = std::make_unique<Engine>();
        engine->system<PhysicsWorld>();
        build();
    }
    void TearDown() override {
        log = EventLog{};
        engine.reset();
        fresh.reset();
    }

    // Called before the first frame: tests adjust the weapon's editor values here.
    virtual void configure(WeaponBehavior&) {}

    void build() {
        Engine::ActivationBatch batch(*engine);
        player = &engine->createObject("Player");
        player->setTag("Player");
        player->addComponent<PlayerVitals>();
        effects = &player->addComponent<ImpactEffects>();
        cameraObj = &engine->createObject("Main Camera", &player->transform());
        cameraObj->setTag("MainCamera");
        cameraObj->transform().setLocalPosition(Vec3(0, 1.7f, 0));
        cameraObj->addComponent<Camera>();
        GameObject& holder = engine->createObject("WeaponHolder", &cameraObj->transform());
        rifle = &engine->createObject("Rifle", &holder.transform());
        weapon = &rifle->addComponent<WeaponBehavior>();
        weapon->fireRate = 0.5f;
        weapon->reloadTime = 1.0f;
        weapon->shotSpread = 0.0f;
        weapon->ammo = 10;
        weapon->spawnShell = false;
        configure(*weapon);
    }

    Vec3 eye() const { return cameraObj->transform().position(); }

    // The player's crosshair is marking a hit now.
    bool hitMarked() const { return player->getComponent<PlayerVitals>()->hitMarkerShowing(); }

    // A box straight ahead of the camera, `distance` metres away.
    GameObject& target(const std::string& name, int layer, float distance = 20.0f,
                       const std::string& tag = "Untagged") {
        GameObject& go = engine->createObject(name);
        go.setLayer(layer);
        go.setTag(tag);
        go.transform().setPosition(eye() + Vec3(0, 0, distance));
        go.addComponent<BoxCollider>().setSize(Vec3(2, 2, 0.5f));
        return go;
    }

    // Runs frames until the level has been loaded for `seconds` (the weapon refuses reloads in
    // the first two).
    void settle(double seconds = 2.2) { engine->runFor(seconds); }

    // Fires once when the weapon lets it; true when a bullet went.
    bool shoot() {
        const int before = weapon->bulletsLeft;
        weapon->Fire();
        return weapon->bulletsLeft < before;
    }
};

// A scripted character's damage for the hit table: keeps what it was given.
class TestScriptedDamage : public Behaviour, public Damageable {
public:
    Kind damageKind() const override { return Kind::Scripted; }
    void ApplyDamage(float dmg, const Vec3& dir, const Vec3&, Transform*, bool isPlayer, bool, Rigidbody*,
                     float) override {
        taken += dmg;
        lastDir = dir;
        byPlayer = isPlayer;
        ++calls;
    }
    float taken = 0.0f;
    int calls = 0;
    bool byPlayer = false;
    Vec3 lastDir{0.0f};
};

// A scripted character's behaviour: whether it may be killed, and whether only a head shot
// finishes it.
class TestCharacter : public Behaviour, public ShotCharacter {
public:
    bool characterCanBeKilled() const override { return canBeKilled; }
    bool characterIsExploded() const override { return false; }
    bool canBeKilled = true;
    bool HeadshotKill = false;
};

}  // namespace weapontest
