/*
 * Exercises the weapon list loader on good, damaged and absent data. The shipped list is loaded
 * through load(), which hands back a list, or null with the reason in the caller's string;
 * Instance() gives null and logs instead. Tests that need other data put a ContentDir in scope
 * first, so the load that follows reads from there. Game state is reset before and after each
 * test.
 */
#include <gtest/gtest.h>

#include "LevelDataTest_Support.hpp"
#include "economy/WeaponList.hpp"
#include "platform/core/Log.hpp"

using Sniper::UpgradeID;
using Sniper::WeaponList;

namespace {

struct WeaponListTest : ::testing::Test {
    void SetUp() override { datatest::resetGameState(); }
    void TearDown() override { datatest::resetGameState(); }
};

TEST_F(WeaponListTest, ShippedListHasTheFourRiflesWithUsableStatistics) {
    std::string error;
    auto list = WeaponList::load(error);
    ASSERT_NE(list, nullptr) << error;
    // Has to be an ASSERT: the next line indexes weapons[0], which a failed EXPECT would still go
    // on to read.
    ASSERT_GE(list->count(), 4);
    EXPECT_EQ(list->weapons[0].unlockPrice, 0) << "the starter rifle is owned from the start";
    for (int w = 0; w < list->count(); ++w) {
        const auto& d = *list->at(w);
        EXPECT_EQ(d.category, Sniper::WeaponCategory::Sniper);
        EXPECT_FALSE(d.shownName().empty());
        // Targets stand up to 250 m away, always inside the recommended rifle's reach.
        EXPECT_GE(d.effectiveRange, 250.0f) << d.shownName();
        for (UpgradeID u : {UpgradeID::Ammo, UpgradeID::Body, UpgradeID::Muzzle, UpgradeID::Scope, UpgradeID::Clip})
            EXPECT_GE(d.upgradeCount(u), 1) << d.shownName() << " upgrade type " << static_cast<int>(u);
    }
    // Valid indices run from 0 to count() - 1, and one step past either end gives null.
    EXPECT_EQ(list->at(list->count()), nullptr);
    EXPECT_EQ(list->at(-1), nullptr);
    // Default has no upgrade steps of its own, which is why the loop above leaves it out.
    EXPECT_EQ(list->weapons[0].upgradeCount(UpgradeID::Default), 0);
}

TEST_F(WeaponListTest, ShownNameFallsBackToTheEnumeratorInUpperCase) {
    Sniper::WeaponData d;
    d.weaponName = Sniper::WeaponName::VSS_Vintorez;
    EXPECT_EQ(d.shownName(), "VSS_VINTOREZ");
    d.displayName = "Whisper";
    EXPECT_EQ(d.shownName(), "WHISPER");
}

TEST_F(WeaponListTest, BrokenListsFailWithFileAndPath) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each row pairs a document with a piece of the message it must produce, down to the array
    // index and field. The last row is cut off in mid-array, so no field can be named and only the
    // file is expected.
    const std::vector<Case> cases = {
        {R"({"weapons": [{"weaponName": "Kar98", "magazineSize": 0, "maxZoom": 4}]})",
         "content/data/Weapons.json: weapons[0].magazineSize"},
        {R"({"weapons": [{"weaponName": "Kar98", "magazineSize": 5, "maxZoom": 0}]})", "weapons[0].maxZoom"},
        {R"({"weapons": [{"weaponName": "Laser"}]})", "weapons[0].weaponName: unknown value \"Laser\""},
        {R"({"weapons": [{"magazineSize": 5, "maxZoom": 4, "scopeUpgrades": [{"upgradeCost": -5}]}]})",
         "weapons[0].scopeUpgrades[0].upgradeCost"},
        {R"({"weapons": [{"magazineSize": "five"}]})", "weapons[0].magazineSize: expected a whole number"},
        {R"({"weapons": []})", "at least one weapon"},
        {R"({"weapons": [)", "content/data/Weapons.json"},
    };
    for (const auto& c : cases) {
        datatest::ContentDir content;
        content.write("data/Weapons.json", c.json);
        std::string error;
        EXPECT_EQ(WeaponList::load(error), nullptr) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST_F(WeaponListTest, MissingListGivesNoInstanceAndOneWarning) {
    datatest::ContentDir content;
    platform::LogCapture log;
    EXPECT_EQ(WeaponList::Instance(), nullptr);
    // Asked twice on purpose: the failure may be logged once only, however often callers ask.
    EXPECT_EQ(WeaponList::Instance(), nullptr);
    EXPECT_EQ(log.count("Weapon list unavailable"), 1u);
}

}  // namespace
