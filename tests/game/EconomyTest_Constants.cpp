/*
 * Checks how the game's progress is kept in StoredSettings: under which key strings, with which
 * defaults, and how damaged or extreme values are read back. State is reset around each test, so a
 * test begins with nothing stored and plants what it needs. The two key tables compare one side of
 * Constants with a literal key, so a setter and getter that drift together still fail. The later
 * tests go through setters and getters together, and cover level gains, number parsing and the
 * seeding done on the first run.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LevelDataTest_Support.hpp"
#include "economy/Constants.hpp"
#include "economy/PlayerPrefManager.hpp"
#include "economy/WeaponList.hpp"
#include "platform/core/Log.hpp"

using platform::StoredSettings;
using Sniper::Constants;

namespace {

// Resetting on both sides matters because the store is shared by the whole process: the first
// reset drops what an earlier test left behind, the second keeps this test's values away from the
// next one. FreshInstallReadsTheDefaults depends on it directly.
struct StoredStateTest : ::testing::Test {
    void SetUp() override { datatest::resetGameState(); }
    void TearDown() override { datatest::resetGameState(); }
};

// --- Key strings --------------------------------------------------------------------------------

struct WrittenKey {
    // Typed out in full and not built from a Constants name, so that renaming or reformatting a
    // key there makes the test fail.
    const char* expected;
    std::function<void()> write;
};

// A key that changes shape makes existing saves read as defaults, so the separators are pinned as
// they are: two underscores in UNLOCKED_LEVELS__2, one in WEAPON_DAMAGE_3, none in
// LEVELS_IN_CHAPTER3 or WEAPON_NUMBER12, and a trailing one in keys such as USER_LEVEL_.
TEST_F(StoredStateTest, SettersWriteTheExactStoredKeys) {
    // Where a key carries several indices they differ from each other, so a swapped order shows
    // up: SetWeaponUpgradeStatus(3, 5, 2) must give 3_5_2. In SetLevelCardEarnedStars(1, 4, 2)
    // only 1 and 4 reach the key, because the last argument is the value.
    const std::vector<WrittenKey> cases = {
        {"UNLOCKED_LEVELS__2", [] { Constants::SetUnlockedLevels(2, 3); }},
        {"LEVEL_CARD_STARS_EARNED__1_4", [] { Constants::SetLevelCardEarnedStars(1, 4, 2); }},
        {"WEAPON_UPGRADE_STATUS_3_5_2", [] { Constants::SetWeaponUpgradeStatus(3, 5, 2); }},
        {"LEVELS_IN_CHAPTER3", [] { Constants::SetLevelsInChapter(3, 6); }},
        {"WEAPON_LOCK_STATUS_0_7", [] { Constants::SetWeaponLockStatus(0, 7, 1); }},
        {"WEAPON_NEXT_UPGRADE_INDEX_1_2", [] { Constants::SetWeaponNextUpgrade(1, 2, 1); }},
        {"WEAPON_TOTAL_UPGRADES_4_10", [] { Constants::SetWeaponTotalUpgrades(4, 10, 2); }},
        {"WEAPON_NUMBER12", [] { Constants::SetWeapon(12, 1); }},
        {"WEAPON_DAMAGE_3", [] { Constants::SetWeaponDamage(3, 0.5f); }},
        {"WEAPON_RANGE_3", [] { Constants::SetWeaponRange(3, 0.5f); }},
        {"WEAPON_STABILITY_3", [] { Constants::SetWeaponStability(3, 0.5f); }},
        {"WEAPON_MAX_ZOOM_3", [] { Constants::SetWeaponMaxZoom(3, 8); }},
        {"WEAPON_MAGAZINE_3", [] { Constants::SetWeaponMagazine(3, 5); }},
        {"WEAPON_RELOADING_TIME_3", [] { Constants::SetWeaponReloadingTime(3, 0.5f); }},
        {"CHAPTER_READY_TO_UNLOCK_2", [] { Constants::SetChapterReadyToUnlock(2, 1); }},
        {"CURRENT_COINS", [] { Constants::SetCoins(10); }},
        {"FIRST_TIME_", [] { Constants::SetFirstTime(); }},
        {"TUTORIAL_TIME_", [] { Constants::SetTutorialMode(0); }},
        {"WEAPON_TUTORIAL_", [] { Constants::SetWeaponTutorial(1); }},
        {"TUTORIAL_SEEN", [] { Constants::SetTutorialseen(); }},
        {"QUALITY", [] { Constants::SetQualityIndex(2); }},
        {"USER_LEVEL_", [] { Constants::SetUserLevel(2); }},
        {"USER_LEVEL_PROGRESS_", [] { Constants::SetUserLevelProgress(2); }},
        {"CURRENT_CHAPTER_", [] { Constants::SetCurrentChapter(2); }},
        {"UNLOCKED_CHAPTERS_", [] { Constants::SetUnlockedChapters(2); }},
        {"NEXT_CHAPTER_", [] { Constants::SetNextChapter(2); }},
        {"SAVED_TIME", [] { Constants::SetTime("5"); }},
        {"USER_POWER_SAVED_SECONDS_", [] { Constants::SetUserPowerSeconds(5); }},
        {"USER_POWER_", [] { Constants::SetUserPower(5); }},
        {"MAX_USER_POWER_", [] { Constants::SetMaxUserPower(9); }},
        {"GO_TO_POWER_DIALOG", [] { Constants::SetGoToPowerDialog(1); }},
        {"GO_TO_LEVEL_SELECTION", [] { Constants::SetGoToLevelSelection(1); }},
        {"GO_TO_NEXT_LEVEL_", [] { Constants::SetGoToNextLevel(1); }},
        {"CURRENT_WEAPON_", [] { Constants::SetCurrentWeapon(2); }},
        {"DAILY_BONUS_DONT_SHOW_AGAIN", [] { Constants::SetDailyBonusDontShowAgain(0); }},
        {"DAILY_BONUS_NUMBER_", [] { Constants::SetDailyBonusNumber(3); }},
        {"DAILY_BONUS_LAST_TIME_", [] { Constants::SetDailyBonusLastTime("7"); }},
        {"SOUND_STATUS_", [] { Constants::SetSoundStatus(0); }},
        {"MUSIC_STATUS_", [] { Constants::SetMusicStatus(0); }},
        {"CURRENT_LEVEL_SELECTED_", [] { Constants::SetCurrentLevelSelected(4); }},
        {"KEY_UPGRADE_INDEX_WEAPON6", [] { PlayerPrefManager::saveUpdateIndexOfWeapon(6); }},
    };
    for (const auto& c : cases) {
        // Wiping first means that a key found afterwards can only come from this case's setter,
        // not from an earlier row.
        StoredSettings::deleteAll();
        c.write();
        // Presence is all that is checked here; the stored value and its type are left to the
        // other tests.
        EXPECT_TRUE(StoredSettings::hasKey(c.expected)) << c.expected;
    }
}

// The reverse of WrittenKey: the test stores a value under the literal key itself and the getter
// has to find it.
struct ReadKey {
    const char* key;
    int stored;
    std::function<int()> read;
};

// Keys nothing in the game writes: the getter must still look under the exact string.
TEST_F(StoredStateTest, GettersReadTheExactStoredKeys) {
    // The stored values are all non-zero, so a hit cannot be mistaken for the default 0. The
    // objective key joins its last two numbers without a separator, which is why (0, 12, 1) and
    // (0, 1, 21) both end in 0_121 and read the same entry. Putting a separator there would move
    // the key.
    const std::vector<ReadKey> cases = {
        {"TOTAL_LEVELS__3", 9, [] { return Constants::GetTotalLevels(3); }},
        {"CHAPTER_REQUIRED_STARS_2", 12, [] { return Constants::GetChapterRequiredStars(2); }},
        {"LEVEL_CARD_LEVEL_STATUS__1_5", 1, [] { return Constants::GetLevelCardLevelStatus(1, 5); }},
        {"LEVEL_CARD_USER_LEVEL_4", 30, [] { return Constants::GetLevelCardUserLevel(4); }},
        {"LEVEL_CARD_REWARD_COINS__2_1", 75, [] { return Constants::GetLevelCardRewardCoins(2, 1); }},
        {"LEVEL_CARD_OBJECTIVE_NUMBER_STATUS__0_121", 1,
         [] { return Constants::GetLevelObjectiveNumberStatus(0, 12, 1); }},
        {"LEVEL_CARD_OBJECTIVE_NUMBER_STATUS__0_121", 1,
         [] { return Constants::GetLevelObjectiveNumberStatus(0, 1, 21); }},
        {"LEVEL_CARD_OBJECTIVE_NUMBER_STATUS__3_02", 1,
         [] { return Constants::GetLevelObjectiveNumberStatus(3, 0, 2); }},
    };
    for (const auto& c : cases) {
        StoredSettings::deleteAll();
        // Reading 0 first shows that the value seen after setInt comes from this key and is not a
        // fixed answer of the getter.
        EXPECT_EQ(c.read(), 0) << c.key << " reads 0 before anything is stored";
        StoredSettings::setInt(c.key, c.stored);
        EXPECT_EQ(c.read(), c.stored) << c.key;
    }
}

// --- Fresh install ------------------------------------------------------------------------------

TEST_F(StoredStateTest, FreshInstallReadsTheDefaults) {
    // The store tests build on this balance: one of their weapons costs exactly 500 and another
    // 501.
    EXPECT_EQ(Constants::GetCoins(), 500);
    EXPECT_TRUE(Constants::GetFirstTime());
    EXPECT_TRUE(Constants::GetTutorialMode());
    EXPECT_FALSE(Constants::GetWeaponTutorial());
    EXPECT_FALSE(Constants::GetTutorialseen());
    EXPECT_EQ(Constants::GetQualtyIndex(), 0);
    // Ownership of a weapon is held in two places, the weapon flag and the lock status. Both have
    // to start with weapon 0 owned and the next one not, or the two would disagree on a fresh
    // install.
    EXPECT_EQ(Constants::GetWeapon(0), 1);
    EXPECT_EQ(Constants::GetWeapon(1), 0);
    EXPECT_EQ(Constants::GetWeaponLockStatus(0, 0), 1);
    EXPECT_EQ(Constants::GetWeaponLockStatus(0, 1), 0);
    EXPECT_EQ(Constants::GetUserLevel(), 1);
    EXPECT_EQ(Constants::GetUserLevelProgress(), 0);
    EXPECT_EQ(Constants::GetCurrentChapter(), 0);
    // Unlocked chapters and levels are counts that start at 1, while the current chapter is an
    // index that starts at 0. Chapter 4 also reports one unlocked level although nothing was
    // stored for it.
    EXPECT_EQ(Constants::GetUnlockedChapters(), 1);
    EXPECT_EQ(Constants::GetUnlockedLevels(0), 1);
    EXPECT_EQ(Constants::GetUnlockedLevels(4), 1);
    EXPECT_EQ(Constants::GetLevelsInChapter(2), 1);
    EXPECT_EQ(Constants::GetChapterReadyToUnlock(0), 1);
    EXPECT_EQ(Constants::GetChapterReadyToUnlock(1), 0);
    // Energy starts full, and the stored maximum has the same default of 8.
    EXPECT_EQ(Constants::GetUserPower(), 8);
    EXPECT_EQ(Constants::GetMaxUserPower(), 8);
    EXPECT_EQ(Constants::GetUserPowerSeconds(), 0);
    EXPECT_EQ(Constants::GetTime(), "");
    EXPECT_FALSE(Constants::GetGoToLevelSelection());
    EXPECT_EQ(Constants::GetSoundStatus(), 1);
    EXPECT_EQ(Constants::GetMusicStatus(), 1);
    EXPECT_EQ(Constants::GetDailyBonusDontShowAgain(), 1);
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), 0);
    EXPECT_EQ(Constants::GetCurrentWeapon(), 0) << "the stored default 1 is not owned on a fresh install";
    EXPECT_EQ(Constants::GetWeaponMagazine(0), 0);
    EXPECT_EQ(Constants::GetWeaponDamage(0), 0.0f);
    EXPECT_FALSE(Constants::GetWeaponUpgradeStatus(0, 0, 0));
    EXPECT_EQ(PlayerPrefManager::getUpdateIndexOfWeapon(0), 0);
    // A time that was never stored comes back as an empty optional and not as 0, so a caller can
    // tell it from a real tick count.
    EXPECT_FALSE(Constants::GetTimeTicks().has_value());
}

// These flags are stored as integers but are true only for the value 1, so 2 and 5 read as false.
// Changing the getters to a non-zero test would turn such values on.
TEST_F(StoredStateTest, BooleanReadsCompareWithOneNotWithNonZero) {
    Constants::SetTutorialMode(2);
    EXPECT_FALSE(Constants::GetTutorialMode());
    Constants::SetGoToLevelSelection(5);
    EXPECT_FALSE(Constants::GetGoToLevelSelection());
    // Written directly because SetFirstTime takes no argument and so cannot store a 7. The flag
    // works by absence: with nothing stored it is the first run.
    StoredSettings::setInt("FIRST_TIME_", 7);
    EXPECT_FALSE(Constants::GetFirstTime()) << "any written value ends the first run";
}

TEST_F(StoredStateTest, UpgradeMarkerIsAlwaysOne) {
    // Starting from 5 tells a fixed marker from a counter: a counter would give 6 after the save,
    // but the result must be 1. Weapon 4 is read as well to show that the save touched weapon 3
    // alone.
    StoredSettings::setInt("KEY_UPGRADE_INDEX_WEAPON3", 5);
    PlayerPrefManager::saveUpdateIndexOfWeapon(3);
    EXPECT_EQ(PlayerPrefManager::getUpdateIndexOfWeapon(3), 1);
    EXPECT_EQ(PlayerPrefManager::getUpdateIndexOfWeapon(4), 0);
}

// --- User points --------------------------------------------------------------------------------

struct PointsCase {
    // The stored level and progress before the grant, and the points granted.
    int level, progress, gained;
    int wantLevel, wantProgress;
};

// The gain is added to the progress, and once the sum reaches the threshold of the current level,
// that threshold is subtracted and the level goes up by one. The surplus stays as progress even if
// it would pay for further levels: from level 1 with 0 points, a gain of 300 leaves 300 - 70 = 230
// at level 2.
TEST_F(StoredStateTest, AddUserPointsGainsAtMostOneLevel) {
    // Level 1 needs 70 points, level 5 needs 300, and from level 19 on the threshold is 1000. So
    // level 35 with 900 + 200 = 1100 moves to 36 and keeps 100. Level 0 uses the 70 of level 1: 60
    // + 30 - 70 = 20.
    const std::vector<PointsCase> cases = {
        {1, 60, 30, 2, 20},     // crosses 70
        {1, 0, 300, 2, 230},    // far past the threshold: still one level
        {1, 0, 70, 2, 0},       // exactly the threshold
        {1, 0, 69, 1, 69},      // one short
        {5, 100, 50, 5, 150},   // level 5 needs 300
        {19, 990, 10, 20, 0},   // last entry of the table (1000)
        {20, 0, 999, 20, 999},  // past the table: the last threshold stays in force
        {20, 500, 500, 21, 0}, {35, 900, 200, 36, 100},
        {0, 60, 30, 1, 20},  // a corrupt level below 1 uses the first threshold
        {1, 10, 0, 1, 10},
    };
    for (const auto& c : cases) {
        // Level and progress are both overwritten before the grant, so the cases do not depend on
        // each other or on their order.
        Constants::SetUserLevel(c.level);
        Constants::SetUserLevelProgress(c.progress);
        Constants::AddUserPoints(c.gained);
        EXPECT_EQ(Constants::GetUserLevel(), c.wantLevel) << "level " << c.level << " + " << c.gained;
        EXPECT_EQ(Constants::GetUserLevelProgress(), c.wantProgress) << "level " << c.level << " + " << c.gained;
    }
}

TEST_F(StoredStateTest, HugePointGrantsDoNotWrapTheProgress) {
    // The sum is 4294967289, far outside a 32-bit int. Taking off the 70 of level 1 still leaves
    // it above INT32_MAX, so the test asks only for a positive progress and a single level gained.
    Constants::SetUserLevelProgress(INT32_MAX - 5);
    Constants::AddUserPoints(INT32_MAX);
    EXPECT_EQ(Constants::GetUserLevel(), 2);
    EXPECT_GT(Constants::GetUserLevelProgress(), 0);
}

// --- Stored text --------------------------------------------------------------------------------

TEST_F(StoredStateTest, StoredNumbersParseWithoutThrowing) {
    // An empty want means that the text must be refused as a whole, without an exception.
    struct Case {
        const char* text;
        std::optional<int64_t> want;
    };
    // Surrounding spaces and a single sign are accepted. Text that merely begins with digits is
    // refused, so 12ab does not become 12, and a number too long for 64 bits gives no value
    // instead of a clamped one.
    const std::vector<Case> cases = {
        {"638400000000000000", 638400000000000000LL},
        {"-8585000000000000000", -8585000000000000000LL},  // a local time has the top bit set
        {" 42 ", 42},
        {"+7", 7},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12ab", std::nullopt},
        {"abc", std::nullopt},
        {"1.5", std::nullopt},
        {"+-3", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Constants::ParseStoredInt64(c.text), c.want) << '"' << c.text << '"';
    // 2147483648 is one more than INT32_MAX: it fits in 64 bits but must not be narrowed to a
    // negative int. The lowest int, -2147483648, is still in range and has to parse.
    EXPECT_EQ(Constants::ParseStoredInt("2147483648"), std::nullopt);
    EXPECT_EQ(Constants::ParseStoredInt("-2147483648"), INT32_MIN);
}

TEST_F(StoredStateTest, BadStoredTimeStampReadsAsAbsent) {
    // SetTime stores text as given, so the check has to happen on reading. A good stamp stored
    // afterwards must be readable again, which shows that the bad one leaves nothing behind.
    Constants::SetTime("not a time");
    EXPECT_FALSE(Constants::GetTimeTicks().has_value());
    Constants::SetTime("638400000000000000");
    EXPECT_EQ(Constants::GetTimeTicks(), 638400000000000000LL);
    StoredSettings::setInt("DAILY_BONUS_LAST_TIME_", 5);  // wrong type: reads as the empty default
    EXPECT_FALSE(Constants::GetDailyBonusLastTimeTicks().has_value());
}

// --- First run ----------------------------------------------------------------------------------

TEST_F(StoredStateTest, QualityFollowsDeviceMemory) {
    // Both limits belong to the lower band: up to 2048 MB gives 0, 2049 to 3072 gives 1, and
    // anything above gives 2. The pairs 2048/2049 and 3072/3073 would catch a comparison that is
    // off by one.
    const std::vector<std::pair<int, int>> cases = {{0, 0},    {1024, 0}, {2048, 0}, {2049, 1},
                                                    {3072, 1}, {3073, 2}, {8192, 2}};
    for (auto [mb, want] : cases) EXPECT_EQ(Constants::QualityIndexForMemory(mb), want) << mb << " MB";
}

TEST_F(StoredStateTest, FirstRunSeedsEveryShippedWeaponAndTheQuality) {
    const Sniper::WeaponList* list = Sniper::WeaponList::Instance();
    // Stops the test here, because the next use of the list dereferences the pointer.
    ASSERT_NE(list, nullptr);
    // Has to come before the seeding, which picks the quality from the memory size. 3072 MB is the
    // top of the middle band, hence quality 1 both in the store and on the device.
    platform::Device::overrideSystemMemoryMB(3072);

    Constants::SetFirstTimePreferences(list->weapons);

    EXPECT_FALSE(Constants::GetFirstTime());
    EXPECT_EQ(Constants::GetQualtyIndex(), 1);
    EXPECT_EQ(platform::Device::qualityLevel(), 1);
    for (int w = 0; w < list->count(); ++w) {
        const Sniper::WeaponData& d = list->weapons[static_cast<size_t>(w)];
        // These two look at the shipped data: the equality checks below would also pass if a
        // weapon had a magazine or zoom of 0 and that 0 was stored faithfully.
        EXPECT_GE(Constants::GetWeaponMagazine(w), 1) << "weapon " << w;
        EXPECT_GE(Constants::GetWeaponMaxZoom(w), 1) << "weapon " << w;
        EXPECT_EQ(Constants::GetWeaponMagazine(w), d.magazineSize);
        EXPECT_EQ(Constants::GetWeaponMaxZoom(w), d.maxZoom);
        EXPECT_FLOAT_EQ(Constants::GetWeaponDamage(w), d.damage);
        EXPECT_FLOAT_EQ(Constants::GetWeaponRange(w), d.range);
        EXPECT_FLOAT_EQ(Constants::GetWeaponStability(w), d.stability);
        EXPECT_FLOAT_EQ(Constants::GetWeaponReloadingTime(w), d.reloadingTime);
        // The first argument is the upgrade type: 0 ammo, 1 body, 2 muzzle, 3 scope, 4 clip. The
        // same numbers appear in the stored keys, so reordering the types would attach saved
        // upgrades to the wrong one.
        EXPECT_EQ(Constants::GetWeaponTotalUpgrades(0, w), static_cast<int>(d.ammoUpgrades.size()));
        EXPECT_EQ(Constants::GetWeaponTotalUpgrades(1, w), static_cast<int>(d.bodyUpgrades.size()));
        EXPECT_EQ(Constants::GetWeaponTotalUpgrades(2, w), static_cast<int>(d.muzzleUpgrades.size()));
        EXPECT_EQ(Constants::GetWeaponTotalUpgrades(3, w), static_cast<int>(d.scopeUpgrades.size()));
        EXPECT_EQ(Constants::GetWeaponTotalUpgrades(4, w), static_cast<int>(d.clipUpgrades.size()));
    }
}

TEST_F(StoredStateTest, LaterRunsKeepUpgradedStatisticsAndOnlyApplyTheQuality) {
    Sniper::WeaponData rifle;
    rifle.magazineSize = 5;
    rifle.maxZoom = 6;
    rifle.damage = 0.3f;
    // The contents of the three upgrades do not matter, since seeding stores their number as the
    // total for type 3.
    rifle.scopeUpgrades.resize(3);
    platform::Device::overrideSystemMemoryMB(8192);
    Constants::SetFirstTimePreferences({rifle});
    EXPECT_EQ(Constants::GetWeaponTotalUpgrades(3, 0), 3);
    EXPECT_EQ(Constants::GetQualtyIndex(), 2);

    // An upgrade was bought and the player lowered the quality in the options.
    Constants::SetWeaponMagazine(0, 7);
    Constants::SetWeaponDamage(0, 0.5f);
    Constants::SetQualityIndex(0);
    platform::Device::overrideSystemMemoryMB(1024);
    // The record passed in still says magazine 5 and damage 0.3. Seeding a second time would write
    // those over the 7 and 0.5 stored above and take the bought upgrade away.
    Constants::SetFirstTimePreferences({rifle});

    EXPECT_EQ(Constants::GetWeaponMagazine(0), 7);
    EXPECT_FLOAT_EQ(Constants::GetWeaponDamage(0), 0.5f);
    EXPECT_EQ(Constants::GetQualtyIndex(), 0);
    EXPECT_EQ(platform::Device::qualityLevel(), 0);
}

}  // namespace
