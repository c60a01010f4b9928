// The kit's secondary weapon modes on the firing range's test rifle, driven by the keys.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "../support/FiringRangeFixture.hpp"
#include "audio/GameSounds.hpp"
#include "economy/Constants.hpp"
#include "mission/SessionManager.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/kit/CameraRig.hpp"
#include "platform/kit/KitCamera.hpp"
#include "platform/kit/KitComponents.hpp"
#include "platform/kit/KitEffects.hpp"
#include "platform/kit/ObjectPool.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Input.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "projectiles/ProjectileComponents.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/ThrownProjectile.hpp"
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponComponents.hpp"

using namespace platform;

namespace {

struct WeaponModes : testsupport::FiringRangeFixture {
    void SetUp() override { openRange(10); }
    void addSystems() override { engine->system<EventSystem>(); }  // and with it the keyboard
    void press(const char* key) {
        Input::setKey(key, true);
        engine->run(1);
        Input::setKey(key, false);
        engine->run(1);
    }
    // Objects by path from their root, inactive ones too.
    GameObject* find(const std::string& path) const {
        for (auto* root : engine->roots()) {
            const std::string name = root->name();
            if (path == name) return root;
            if (path.rfind(name + "/", 0) == 0)
                if (auto* t = root->transform().find(path.substr(name.size() + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    // Draws weapon n of the range (1 rifle, 2 grenade, 3 bow) with its key and waits until it
    // is up.
    WeaponBehavior* draw(int n) {
        static const char* names[] = {"", "Rifle", "GrenadeHand", "Bow"};
        press(std::to_string(n).c_str());
        GameObject* w = find(std::string("Player/Main Camera/WeaponHolder/") + names[n]);
        if (!w || !w->activeInHierarchy()) return nullptr;
        auto* b = w->getComponent<WeaponBehavior>();
        engine->runFor(b->readyTime + 0.1);
        return b;
    }
    // Holds the throw key for `seconds`; gives the hold's share just before it is let go.
    float holdThrow(double seconds) {
        Input::setKey("g", true);
        engine->runFor(seconds);
        WeaponBehavior* w = nullptr;
        for (auto* b : engine->findObjectsOfType<WeaponBehavior>())
            if (b->fireOnRelease) w = b;
        const float mult = w ? w->fireHoldMult : -1.0f;
        Input::setKey("g", false);
        engine->run(1);
        return mult;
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

// The launch is projectileForce scaled by the hold, plus the least force; without the pull
// scaling a tap and a full draw leave alike. The arrow's bonus follows the hold as well.
TEST_F(WeaponModes, AProjectilesLaunchIsScaledByTheHold) {
    WeaponBehavior* bow = draw(3);
    ASSERT_NE(bow, nullptr);
    struct Case {
        double held;
        bool pull;
    };
    const Case cases[] = {{0.4, true}, {0.8, true}, {2.5, true}, {0.4, false}, {2.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.held << (c.pull ? " pulled" : " flat"));
        bow->pullProjectileForce = c.pull;
        const float mult = holdThrow(c.held);
        EXPECT_NEAR(mult, std::min(1.0, c.held / bow->maxHoldTime), 0.03);
        engine->runFor(bow->releaseTime + 0.05);
        GameObject* arrow = bow->lastProjectile();
        ASSERT_NE(arrow, nullptr);
        auto* body = arrow->getComponent<Rigidbody>();
        auto* thrown = arrow->getComponent<ThrownProjectile>();
        ASSERT_TRUE(body && thrown);
        const float force = c.pull ? bow->projectileForce * mult + bow->minimumProjForce : bow->projectileForce;
        // Level along +z: gravity takes nothing off the forward speed.
        EXPECT_NEAR(body->velocity().z, force / body->mass(), 0.02f * force / body->mass());
        EXPECT_NEAR(thrown->extraDamage, mult * thrown->holdBonusDamage, 1e-3f);
        EXPECT_FLOAT_EQ(bow->fireHoldMult, 0.0f) << "the hold is spent with the shot";
        engine->runFor(bow->fireRate + 0.1);
    }
}

// Let go before pullTime: nothing is launched and nothing is spent.
TEST_F(WeaponModes, AThrowLetGoBeforeTheDrawIsCompleteLaunchesNothing) {
    WeaponBehavior* hand = draw(2);
    ASSERT_NE(hand, nullptr);
    const int before = hand->bulletsLeft;
    holdThrow(hand->pullTime * 0.5);
    engine->runFor(hand->releaseTime + 0.2);
    EXPECT_EQ(hand->bulletsLeft, before);
    EXPECT_EQ(hand->lastProjectile(), nullptr);
    EXPECT_FALSE(hand->doReleaseFire);
}

TEST(WeaponModesFuse, AHeldGrenadeHasBurntPartOfItsFuse) {
    struct Case {
        float fuseTime, mult, fuse;
    };
    const Case cases[] = {{2.0f, 0.0f, 2.2f}, {2.0f, 0.5f, 1.2f}, {2.0f, 1.0f, 0.2f},
                          {2.0f, 3.0f, 0.2f}, {2.0f, NAN, 2.2f},  {-1.0f, 0.0f, 0.2f}};
    for (const Case& c : cases)
        EXPECT_NEAR(ThrownProjectile::fuseFor(c.fuseTime, c.mult), c.fuse, 1e-5f) << c.fuseTime << " " << c.mult;
}

TEST_F(WeaponModes, AThrownGrenadeGoesOffWhenItsFuseHasBurnt) {
    WeaponBehavior* hand = draw(2);
    ASSERT_NE(hand, nullptr);
    const float mult = holdThrow(0.75);
    engine->runFor(hand->releaseTime + 1.0 / 60.0);
    GameObject* grenade = hand->lastProjectile();
    ASSERT_NE(grenade, nullptr);
    auto* thrown = grenade->getComponent<ThrownProjectile>();
    auto* bang = grenade->getComponent<ExplosiveObject>();
    ASSERT_TRUE(thrown && bang);
    EXPECT_NEAR(thrown->fuse, ThrownProjectile::fuseFor(hand->fuseTime, mult), 1e-4f);
    engine->runFor(thrown->fuse - 0.1);
    EXPECT_EQ(bang->blasts(), 0) << "not before its fuse";
    EXPECT_GT(grenade->transform().position().z, 3.0f) << "it was thrown, not dropped";
    engine->runFor(0.2);
    EXPECT_EQ(bang->blasts(), 1);
}

// The light key (or the zoom, with useZoomSwitch) switches the beam, the spot and the glow as
// one; the spot faces the way the torch does, or back along it when flipped.
TEST_F(WeaponModes, TheLightSwitchesItsConeSpotAndGlowTogether) {
    const char* parts[] = {"Beam", "Spot", "Glow"};
    auto lit = [&](bool on) {
        for (const char* p : parts) {
            GameObject* g = find(std::string("Player/Main Camera/WeaponHolder/Rifle/Torch/") + p);
            ASSERT_NE(g, nullptr) << p;
            EXPECT_EQ(g->activeSelf(), on) << p;
        }
    };
    EXPECT_FALSE(rifle->lightOn);
    lit(false);
    press("l");
    EXPECT_TRUE(rifle->lightOn);
    lit(true);
    press("l");
    lit(false);

    rifle->useZoomSwitch = true;
    auto* input = find("Player")->getComponent<InputControl>();
    input->zooming_now = true;
    engine->run(5);
    EXPECT_TRUE(rifle->lightOn) << "once per press of the zoom";
    input->zooming_now = false;
    engine->run(1);
    input->zooming_now = true;
    engine->run(1);
    EXPECT_FALSE(rifle->lightOn);
    input->zooming_now = false;

    const Vec3 torch = find("Player/Main Camera/WeaponHolder/Rifle/Torch")->transform().forward();
    Transform& spot = find("Player/Main Camera/WeaponHolder/Rifle/Torch/Spot")->transform();
    EXPECT_GT(glm::dot(spot.forward(), torch), 0.999f);
    rifle->flipLightFacing = true;
    engine->run(1);
    EXPECT_LT(glm::dot(spot.forward(), torch), -0.999f);
}

// While the player sprints or climbs the weapon is down and cannot fire; once it comes up it
// fires again only after recoveryTimeAmt.
TEST_F(WeaponModes, NoFireInASprintOrAClimbAndOnlyRecoveryTimeAmtAfter) {
    GameObject* model = rifle->weaponMesh.get();
    ASSERT_NE(model, nullptr);
    const float restY = model->transform().localPosition().y;
    struct Case {
        const char* key;
        float drop;
    };
    for (const Case& c : {Case{"left shift", 0.0f}, Case{"c", -0.4f}}) {
        SCOPED_TRACE(c.key);
        engine->runFor(rifle->fireRate + 0.1);
        const int before = rifle->bulletsLeft;
        Input::setKey(c.key, true);
        engine->run(2);
        EXPECT_FALSE(rifle->canShoot);
        EXPECT_NEAR(model->transform().localPosition().y, restY + c.drop, 1e-4f);
        press("space");
        EXPECT_EQ(rifle->bulletsLeft, before) << "no shot while the weapon is down";
        Input::setKey(c.key, false);
        engine->run(1);
        EXPECT_TRUE(rifle->canShoot);
        EXPECT_NEAR(model->transform().localPosition().y, restY, 1e-4f);
        press("space");
        EXPECT_EQ(rifle->bulletsLeft, before) << "not within recoveryTimeAmt";
        engine->runFor(rifle->recoveryTimeAmt);
        press("space");
        EXPECT_EQ(rifle->bulletsLeft, before - 1);
    }
}

// The third-person view shrinks the model out of sight and gives it back its scale after; the
// shot meanwhile goes from above the player's feet along the look.
TEST_F(WeaponModes, ThirdPersonShrinksTheModelAndRestoresIt) {
    GameObject* model = rifle->weaponMesh.get();
    ASSERT_NE(model, nullptr);
    const Vec3 scale = model->transform().localScale();
    auto* rig = find("Player/Main Camera")->getComponent<CameraRig>();
    ASSERT_NE(rig, nullptr);
    press("tab");
    EXPECT_TRUE(rig->thirdPersonActive);
    EXPECT_TRUE(rifle->thirdpersonState);
    EXPECT_NEAR(model->transform().localScale().x, 0.001f, 1e-7f);

    Vec3 look;
    const Vec3 aim = rifle->aimPoint(Vec3(0.0f, 0.0f, 1.0f), look);
    EXPECT_NEAR(aim.z, 30.0f - 0.4f, 0.05f) << "the crate's face";
    const Vec3 pivot = find("Player")->transform().position() + Vec3(0.0f, 0.8f, 0.0f);
    EXPECT_GT(glm::dot(look, glm::normalize(aim - pivot)), 0.9999f);
    press("space");
    EXPECT_TRUE(find("Crate")->getComponent<BreakableProp>()->broken());
    EXPECT_FLOAT_EQ(rifle->muzzleFlashAlpha(), 0.0f) << "no first-person flash";

    press("tab");
    EXPECT_FALSE(rifle->thirdpersonState);
    EXPECT_EQ(model->transform().localScale(), scale);
}

// An arrow flies, strikes a box 8 m off and stays in it; its damage grows with the draw, so a
// light draw dents what a full draw breaks. The full draw flies about a metre a physics step,
// twice the box's depth, and must still not pass through.
TEST_F(WeaponModes, AnArrowStrikesWithTheDamageOfItsDraw) {
    WeaponBehavior* bow = draw(3);
    ASSERT_NE(bow, nullptr);
    for (double held : {0.35, 2.0}) {
        SCOPED_TRACE(testing::Message() << "held " << held);
        GameObject& box = engine->createObject("Target");
        box.setLayer(1);
        box.transform().setPosition(Vec3(0.0f, 1.7f, 8.0f));
        box.addComponent<BoxCollider>().setSize(Vec3(1.0f, 1.0f, 0.5f));
        auto& prop = box.addComponent<BreakableProp>();
        prop.hitPoints = 80.0f;
        engine->run(1);

        const float mult = holdThrow(held);
        engine->runFor(bow->releaseTime + 0.8);
        GameObject* arrow = bow->lastProjectile();
        ASSERT_NE(arrow, nullptr);
        auto* thrown = arrow->getComponent<ThrownProjectile>();
        ASSERT_TRUE(thrown->stuck()) << "at " << arrow->transform().position().z;
        EXPECT_NEAR(arrow->transform().position().z, 7.75f, 0.05f) << "in the box's face";
        const float dealt = thrown->damage + mult * thrown->holdBonusDamage;
        if (dealt >= 80.0f) {
            EXPECT_TRUE(prop.broken());
        } else {
            EXPECT_FALSE(prop.broken());
            EXPECT_NEAR(prop.hitPoints, 80.0f - dealt, 0.01f);
            EXPECT_TRUE(arrow->transform().isChildOf(box.transform())) << "it stays in what it hit";
        }
        engine->destroy(box);
        engine->runFor(bow->fireRate);
    }
}

// The pool may take a grenade back while its blast still sounds (every copy out, or its time
// up); thrown again, that copy must still go off.
TEST_F(WeaponModes, AGrenadeTakenBackMidBlastGoesOffWhenThrownAgain) {
    WeaponBehavior* hand = draw(2);
    ASSERT_NE(hand, nullptr);
    auto* pool = find("Player")->getComponent<ObjectPool>();
    ASSERT_NE(pool, nullptr);
    holdThrow(1.5);
    engine->runFor(hand->releaseTime + 1.0 / 60.0);
    GameObject* first = hand->lastProjectile();
    ASSERT_NE(first, nullptr);
    auto* bang = first->getComponent<ExplosiveObject>();
    engine->runFor(first->getComponent<ThrownProjectile>()->fuse + 0.05);
    ASSERT_EQ(bang->blasts(), 1);
    pool->recycle(*first);

    engine->runFor(hand->fireRate + 0.1);
    holdThrow(1.5);
    engine->runFor(hand->releaseTime + 1.0 / 60.0);
    GameObject* again = hand->lastProjectile();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, first) << "the pool hands out the copy it took back";
    auto* bangAgain = again->getComponent<ExplosiveObject>();
    const int before = bangAgain->blasts();
    engine->runFor(again->getComponent<ThrownProjectile>()->fuse + 0.1);
    EXPECT_EQ(bangAgain->blasts(), before + 1);
}
