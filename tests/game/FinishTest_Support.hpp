#pragma once
// The finishing shot and the death screens on the code-built mission of the rules tests: a
// player with health, a weapon's slow bullet, the kill camera, the death view and the revive
// dialog, all plain objects the controller's fields point at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesTest_Support.hpp"
#include "characters/CharacterDamage.hpp"
#include "economy/Constants.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/services/AdService.hpp"
#include "projectiles/Bullet.hpp"
#include "projectiles/KillCamSequence.hpp"
#include "util/SceneProps.hpp"
#include "weapon/LaserScopeCSharp.hpp"
#include "weapon/WeaponBehavior.hpp"

namespace finishtest {

using namespace platform;

struct FinishFixture : rulestest::RulesFixture {
    PlayerVitals* vitals = nullptr;
    GameObject* mainCam = nullptr;
    GameObject* killCam = nullptr;
    GameObject* blur = nullptr;
    GameObject* deathView = nullptr;
    GameObject* reviveDialog = nullptr;
    GameObject* scope = nullptr;
    GameObject* doubleButton = nullptr;
    std::vector<GameObject*> deathWeapons;  // filled by buildMission

    void SetUp() override {
        RulesFixture::SetUp();
        LaserScopeCSharp::suspended = false;
        SessionManager::isSlowMotion = false;
        Time::setFixedDeltaTime(0.02f);
        AdService::instance().setNoFill(false);
        AdService::instance().setCardSeconds(0.5f);
    }
    void TearDown() override {
        LaserScopeCSharp::suspended = false;
        SessionManager::isSlowMotion = false;
        Time::setFixedDeltaTime(0.02f);
        RulesFixture::TearDown();
    }

    static GameObject& hidden(Engine& e, const std::string& name) {
        GameObject& g = e.createObject(name);
        g.setActive(false);
        return g;
    }

    // The mission with a kill target and every object the finishing shot and the death touch.
    void buildMission(int killTarget, int rewardCoins = 100) {
        build(killTarget);
        if (auto data = LevelData::Instance()) {
            auto copy = std::make_shared<LevelData>(*data);
            copy->chapters[0].levels[0].rewardCoins = rewardCoins;
            LevelData::setInstance(copy);
        }
        GameObject& player = engine->createObject("Player");
        vitals = &player.addComponent<PlayerVitals>();
        mainCam = &engine->createObject("MainCamera");
        mainCam->addComponent<Camera>();
        killCam = &hidden(*engine, "KillCamera");
        killCam->addComponent<Camera>();
        killCam->addComponent<Shake>().setEnabled(false);
        blur = &hidden(*engine, "Blur");
        deathView = &hidden(*engine, "DeathView");
        reviveDialog = &hidden(*engine, "ReviveDialog");
        scope = &hidden(*engine, "ScopeOverlay");
        doubleButton = &engine->createObject("DoubleButton");
        deathWeapons.clear();
        for (int i = 0; i < 4; ++i) deathWeapons.push_back(&hidden(*engine, "DeathRifle" + std::to_string(i + 1)));

        gm->fpsPlayerScript = vitals;
        gm->MainCamera = mainCam;
        gm->Death_Camera = killCam;
        gm->blur_image = blur;
        gm->DeathCam = deathView;
        gm->reviveDialog = reviveDialog;
        gm->zoomScopeImage = scope;
        gm->RewardDoubleButton = doubleButton;
        for (GameObject* w : deathWeapons) gm->Weapons.emplace_back(w);
        SessionManager::currentSelectedGunIndex = 2;
        engine->run(1);
    }

    // A scripted enemy with a body capsule on `layer` and a head sphere tagged "Head".
    struct Target {
        CharacterBehaviour* cb = nullptr;
        ScriptedCharacterDamage* damage = nullptr;
        Collider* body = nullptr;
        Collider* head = nullptr;
    };
    Target scripted(const std::string& name, CharacterTypeEnum type, int layer = 15, Vec3 at = {0, 0, 40}) {
        Target t;
        t.cb = &person(name, type);
        t.cb->transform().setPosition(at);
        t.damage = t.cb->getComponent<ScriptedCharacterDamage>();
        t.cb->gameObject().setLayer(layer);
        t.body = &t.cb->gameObject().addComponent<CapsuleCollider>();
        GameObject& head = engine->createObject("Head", &t.cb->transform());
        head.transform().setLocalPosition({0, 1.6f, 0});
        head.setTag("Head");
        head.setLayer(layer);
        t.head = &head.addComponent<SphereCollider>();
        return t;
    }

    static RaycastHit hitOn(Collider& c) {
        RaycastHit h;
        h.collider = &c;
        h.point = c.transform().position();
        h.normal = Vec3(0, 0, -1);
        h.distance = 40.0f;
        return h;
    }

    // The weapon's slow bullet, at the muzzle and switched off as the weapon keeps it.
    GameObject& slowBullet(Vec3 at = {0, 1.6f, 0}) {
        GameObject& b = hidden(*engine, "SlowMotionBullet");
        b.transform().setPosition(at);
        b.addComponent<Bullet>();
        return b;
    }

    bool offer(const RaycastHit& hit, GameObject* bullet, float damage = 200.0f) {
        return gm->WeaponBehavior_BulletTimeEffect(nullptr, nullptr, hit, bullet, damage, Vec3(0, 0, 1),
                                                   Vec3(0, 1.6f, 0), nullptr, true, false);
    }

    static int eventCount(const std::string& name) {
        int n = 0;
        for (const auto& e : Analytics::events()) n += e.name == name ? 1 : 0;
        return n;
    }

    // Plays the rewarded video asked for to its end.
    void watchVideo() { runFor(1.0); }
};

}  // namespace finishtest
