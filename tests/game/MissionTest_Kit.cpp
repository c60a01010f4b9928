// The first-person kit roles the mission relies on.
#include "MissionTest_Support.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/kit/PlayerVitals.hpp"

using namespace platform;
using namespace missiontest;

// Checks two kit components on bare objects, without loading the gameplay scene. Damage goes into
// PlayerVitals and comes back through its two events, gathered in order in vectors; PlayerArsenal
// is judged by which weapon objects it leaves active.
TEST_F(MissionFixture, PlayerVitalsReportHitsAndTheFatalOneOnce) {
    GameObject& g = engine->createObject("Player");
    auto& vitals = g.addComponent<PlayerVitals>();
    vitals.skipDeath = true;
    std::vector<float> hits, deaths;
    Subscription a = PlayerVitals::OnHit.subscribe([&](float hp) { hits.push_back(hp); });
    Subscription b = PlayerVitals::OnAboutToDie.subscribe([&](float hp) { deaths.push_back(hp); });
    vitals.ApplyDamage(30.0f);
    vitals.ApplyDamage(-5.0f);
    vitals.ApplyDamage(std::nanf(""));
    vitals.invulnerable = true;
    vitals.ApplyDamage(30.0f);
    vitals.invulnerable = false;
    vitals.ApplyDamage(80.0f);
    vitals.ApplyDamage(10.0f);  // already down
    // Six calls give two reports. 100 - 30 = 70, then 70 - 80 = -10, passed on unclamped although
    // healthFraction reads 0. Negative, NaN, invulnerable and after-death damage reports nothing.
    EXPECT_EQ(hits, (std::vector<float>{70.0f, -10.0f}));
    EXPECT_EQ(deaths, (std::vector<float>{-10.0f}));
    EXPECT_TRUE(vitals.isDead());
    EXPECT_EQ(vitals.healthFraction(), 0.0f);
    vitals.RestoreHealth();
    EXPECT_FALSE(vitals.isDead());
    EXPECT_EQ(vitals.healthFraction(), 1.0f);
}

TEST_F(MissionFixture, ArsenalDrawsOnlyTheChosenWeaponAndFallsBackToOneThatExists) {
    GameObject& holder = engine->createObject("Holder");
    auto& arsenal = holder.addComponent<PlayerArsenal>();
    GameObject& r1 = engine->createObject("R1", &holder.transform());
    GameObject& r2 = engine->createObject("R2", &holder.transform());
    // The empty first slot makes the fallback skip it and settle on R1.
    arsenal.weaponOrder = {nullptr, &r1, &r2};
    EXPECT_TRUE(arsenal.selectWeapon(2));
    EXPECT_FALSE(r1.activeSelf());
    EXPECT_TRUE(r2.activeSelf());
    EXPECT_TRUE(arsenal.selectWeapon(7));  // no such weapon: the first one there
    EXPECT_EQ(arsenal.currentWeapon(), &r1);
    EXPECT_FALSE(r2.activeSelf());
    PlayerArsenal empty;
    // With no weapon to fall back to, selection fails.
    EXPECT_FALSE(empty.selectWeapon(1));
}
