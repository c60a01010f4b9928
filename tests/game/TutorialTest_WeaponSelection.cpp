// The weapon-selection walkthrough: select, then buy, equip and play, each pointer in turn.
#include <gtest/gtest.h>

#include "MissionTest_Support.hpp"
#include "platform/core/GameObject.hpp"
#include "tutorials/WeaponSelectionTutorial.hpp"

using namespace platform;

namespace {
struct WeaponSelectionWalkthrough : missiontest::MissionFixture {};
}  // namespace

TEST_F(WeaponSelectionWalkthrough, PointsAtBuyThenEquipThenPlay) {
    GameObject& host = engine->createObject("Walkthrough");
    host.setActive(false);
    auto pointer = [&](const char* name, bool shown) {
        GameObject& g = engine->createObject(name, &host.transform());
        g.setActive(shown);
        return &g;
    };
    GameObject* select = pointer("Select", true);
    GameObject* buy = pointer("Buy", false);
    GameObject* equip = pointer("Equip", false);
    GameObject* play = pointer("Play", false);
    auto& w = host.addComponent<Sniper::WeaponSelectionTutorial>();
    w.selectGunImage = select;
    w.buyGunImage = buy;
    w.equipGunImage = equip;
    w.playLevelImage = play;
    host.setActive(true);

    engine->runFor(0.3);
    EXPECT_TRUE(select->activeSelf());
    engine->runFor(0.4);
    EXPECT_FALSE(select->activeSelf());
    EXPECT_FALSE(buy->activeSelf());  // the next weapon comes first
    engine->runFor(1.1);
    EXPECT_TRUE(buy->activeSelf());

    w.GunBought();
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_TRUE(equip->activeSelf());
    w.GunEquipped();
    EXPECT_FALSE(equip->activeSelf());
    EXPECT_TRUE(play->activeSelf());
    EXPECT_TRUE(StoredSettings::hasKey("level4weaponupgrade"));
    EXPECT_EQ(StoredSettings::getInt("level4weaponupgrade", 1), 0);
}

// BUY and EQUIP call the walkthrough on every visit to the weapon screen; only a running one
// answers, so equipping on an ordinary visit leaves the special step's state alone.
TEST_F(WeaponSelectionWalkthrough, ASwitchedOffWalkthroughIgnoresTheButtons) {
    GameObject& host = engine->createObject("Walkthrough");
    GameObject& equip = engine->createObject("Equip", &host.transform());
    equip.setActive(false);
    auto& w = host.addComponent<Sniper::WeaponSelectionTutorial>();
    w.equipGunImage = &equip;
    w.setEnabled(false);
    StoredSettings::setInt("level4weaponupgrade", 2);
    w.GunBought();
    EXPECT_FALSE(equip.activeSelf());
    w.GunEquipped();
    EXPECT_EQ(StoredSettings::getInt("level4weaponupgrade", -1), 2);
}
