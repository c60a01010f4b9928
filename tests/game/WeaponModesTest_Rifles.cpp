// The game's rifles keep every secondary mode off: in a mission the keys of the firing range's
// test weapons change nothing, and the states the rifle's own firing reads stay at rest.
#include "MissionTest_Support.hpp"
#include "economy/Constants.hpp"
#include "platform/kit/CameraRig.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;
using namespace missiontest;

namespace {

struct GameRifles : MissionFixture {
    void press(const char* key, double seconds = 1.0 / 60.0) {
        Input::setKey(key, true);
        engine->runFor(seconds);
        Input::setKey(key, false);
        engine->run(2);
    }
};

}  // namespace

TEST_F(GameRifles, KeepEveryModeOffAndTheirStatesAtRest) {
    // Past the first mission's training run, whose fire lock would hide what the keys do: the
    // fourth level of the chapter.
    Sniper::Constants::SetTutorialMode(0);
    Sniper::Constants::SetCurrentLevelSelected(3);
    loadGameplay();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    skipOpening();
    engine->runFor(2.5);

    const auto rifles = engine->findObjectsOfType<WeaponBehavior>(true);
    ASSERT_GE(rifles.size(), 2u);
    struct Before {
        WeaponBehavior* w;
        bool semiAuto;
        Vec3 scale;
    };
    std::vector<Before> before;
    for (WeaponBehavior* w : rifles)
        before.push_back({w, w->semiAuto, w->weaponMesh ? w->weaponMesh->transform().localScale() : Vec3(1.0f)});

    // Every key of the range's weapons and stand, the throw held as for a full draw.
    for (const char* key : {"b", "v", "l", "tab", "1", "2", "3", "c", "left shift"}) press(key, 0.3);
    press("g", 2.0);
    WeaponBehavior* drawn = engine->findObjectOfType<WeaponBehavior>();
    ASSERT_NE(drawn, nullptr);
    const int loaded = drawn->bulletsLeft;
    tap("UI/HUD/FireButton");
    EXPECT_EQ(drawn->bulletsLeft, loaded - 1) << "the rifle still fires its own way";
    engine->runFor(0.6);

    for (const Before& b : before) {
        WeaponBehavior& w = *b.w;
        SCOPED_TRACE(w.gameObject().name());
        EXPECT_FALSE(w.fireModeSelectable);
        EXPECT_FALSE(w.burstFire);
        EXPECT_FALSE(w.offhandMeleeAttack);
        EXPECT_FALSE(w.fireOnRelease);
        EXPECT_FALSE(w.useLight);
        EXPECT_EQ(w.projectilePoolIndex, 0);
        EXPECT_EQ(w.meleeSwingDelay, 0.0f);
        EXPECT_EQ(w.semiAuto, b.semiAuto) << "the fire-mode key changed a rifle";
        EXPECT_FALSE(w.meleeActive);
        EXPECT_FALSE(w.semiState);
        EXPECT_FALSE(w.doReleaseFire);
        EXPECT_FALSE(w.burstState);
        EXPECT_FALSE(w.fireOnReleaseState);
        EXPECT_FALSE(w.lightOn);
        EXPECT_FALSE(w.sprintAnimState);
        EXPECT_FALSE(w.climbState);
        EXPECT_FALSE(w.thirdpersonState);
        EXPECT_TRUE(w.canShoot);
        EXPECT_EQ(w.fireHoldMult, 0.0f);
        if (w.weaponMesh) {
            EXPECT_EQ(w.weaponMesh->transform().localScale(), b.scale);
        }
    }
    for (auto* rig : engine->findObjectsOfType<CameraRig>(true)) EXPECT_FALSE(rig->thirdPersonActive);
}
