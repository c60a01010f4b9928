// The blows of the kit's melee modes on the code-built stand: the off-hand attack and a melee
// weapon's swing reach as far as they should and no further, hit with their own damage and
// spend no ammunition.
#include "WeaponTest_Support.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "util/PhysicsLayers.hpp"

using namespace weapontest;

namespace {
struct MeleeBlows : WeaponFixture {};
}  // namespace

TEST_F(MeleeBlows, LandWithinTheirReachWithTheirOwnDamageAndSpendNothing) {
    struct Case {
        const char* name;
        bool offhand;
        float distance;  // to the middle of a box 0.5 deep
        bool lands;
    };
    const Case cases[] = {{"off-hand, close", true, 1.2f, true},
                          {"off-hand, out of reach", true, 2.5f, false},
                          {"melee weapon, close", false, 1.8f, true},
                          {"melee weapon, out of reach", false, 3.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        weapon->offhandMeleeAttack = c.offhand;
        if (!c.offhand) {
            weapon->meleeSwingDelay = 0.1f;
            weapon->range = 2.0f;
            weapon->damage = 30;
        }
        settle();
        GameObject& box = target("Box", PhysicsLayer::Breakables, c.distance);
        auto& prop = box.addComponent<BreakableProp>();
        prop.hitPoints = 150.0f;
        engine->run(1);
        const int bullets = weapon->bulletsLeft, ammo = weapon->ammo;
        ASSERT_TRUE(c.offhand ? weapon->startOffhandMelee() : weapon->startMeleeSwing());
        EXPECT_TRUE(weapon->meleeActive);
        EXPECT_FALSE(c.offhand ? weapon->startOffhandMelee() : weapon->startMeleeSwing()) << "one blow at a time";
        engine->runFor(0.6);
        EXPECT_FALSE(weapon->meleeActive);
        const float dealt = c.offhand ? weapon->offhandMeleeDamage : static_cast<float>(weapon->damage);
        EXPECT_FLOAT_EQ(prop.hitPoints, c.lands ? 150.0f - dealt : 150.0f);
        EXPECT_EQ(weapon->bulletsLeft, bullets);
        EXPECT_EQ(weapon->ammo, ammo);
    }
}
