/*
 * Checks buying, upgrading and equipping weapons and the coins paid for them, on a small weapon
 * list built in code. WeaponStore works on records made from that list and writes each result to
 * Constants, so the tests compare both the returned PurchaseResult and the stored values. One test
 * forks a process and kills it to show that a purchase is already on disk when the call returns.
 * The menu tests add an engine with ads and the coin counter, where the balance changes at once
 * and the display follows.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "../support/ScratchDir.hpp"
#include "EconomyTest_Support.hpp"
#include "ads/MainMenuRewardedVideo.hpp"
#include "economy/EconomyManager.hpp"
#include "economy/TimeManagement.hpp"
#include "economy/WeaponList.hpp"
#include "economy/WeaponStore.hpp"
#include "platform/services/AdService.hpp"

using namespace platform;
using Sniper::Constants;
using Sniper::PurchaseResult;
using Sniper::UpgradeID;
using Sniper::WeaponStore;

namespace {

// Four weapons: the free starter, one at exactly the fresh balance (500), one a coin above it,
// and one whose upgrades the tests buy. Built in code so that content changes do not move them.
std::shared_ptr<Sniper::WeaponList> testList() {
    auto list = std::make_shared<Sniper::WeaponList>();
    auto weapon = [](int price) {
        Sniper::WeaponData d;
        d.damage = 0.3f;
        d.range = 0.4f;
        d.stability = 0.5f;
        d.reloadingTime = 0.2f;
        d.maxZoom = 4;
        d.magazineSize = 5;
        d.unlockPrice = price;
        return d;
    };
    list->weapons = {weapon(0), weapon(500), weapon(501), weapon(0)};
    Sniper::WeaponData& starter = list->weapons[0];
    // The fields are positional: the first is damage, the third stability, the fifth zoom, the
    // sixth magazine size and the last the price. A new field in the middle of the struct would
    // silently shift these numbers.
    starter.bodyUpgrades = {{0.1f, 0, 0, 0, 0, 0, 100}, {0.2f, 0, 0, 0, 0, 0, 150}};
    starter.ammoUpgrades = {{0, 0, 0, 0, 0, 2, 50}};
    starter.clipUpgrades = {{0, 0, 0.05f, 0, 1, 0, 40}, {0, 0, 0.05f, 0, 1, 0, 60}, {0, 0, 0.05f, 0, 1, 0, 80}};
    return list;
}

// The order matters: the list has to be installed before its weapons can be seeded as stored
// statistics, and the records are refreshed last so that they pick up the seeded state.
struct StoreTest : economytest::EconomyTest {
    std::vector<Sniper::WeaponEconomy> weapons;
    void SetUp() override {
        EconomyTest::SetUp();
        Sniper::WeaponList::setInstance(testList());
        Constants::SetFirstTimePreferences(Sniper::WeaponList::Instance()->weapons);
        weapons = WeaponStore::recordsFor(Sniper::WeaponList::Instance()->weapons);
        WeaponStore::refresh(weapons);
    }
};

TEST_F(StoreTest, BuyingAWeapon) {
    struct Case {
        const char* what;
        int weapon;
        PurchaseResult result;
        int coinsAfter;
        int ownedAfter;
    };
    const Case cases[] = {
        {"the exact balance", 1, PurchaseResult::Bought, 0, 1},
        {"one coin short", 2, PurchaseResult::NotEnoughCoins, 500, 0},
        {"already owned", 0, PurchaseResult::AlreadyOwned, 500, 1},
        {"no such weapon", 9, PurchaseResult::NoSuchItem, 500, 0},
    };
    for (const Case& c : cases) {
        // Runs the setup again so that each case has the fresh 500 coins; the first one spends
        // them all.
        SetUp();
        EXPECT_EQ(WeaponStore::buyWeapon(weapons, c.weapon), c.result) << c.what;
        EXPECT_EQ(Constants::GetCoins(), c.coinsAfter) << c.what;
        // The lock status and the weapon flag both record ownership and must change together, or
        // stay together when the purchase is refused.
        EXPECT_EQ(Constants::GetWeaponLockStatus(0, c.weapon), c.ownedAfter) << c.what;
        EXPECT_EQ(Constants::GetWeapon(c.weapon), c.ownedAfter) << c.what;
    }
}

TEST_F(StoreTest, BuyingUpgradesUpToTheLastOfAType) {
    ASSERT_EQ(WeaponStore::buyUpgrade(weapons, 0, UpgradeID::Body), PurchaseResult::Bought);
    // The digits are type, weapon and upgrade: body is type 1, followed by weapon 0 and its first
    // upgrade.
    EXPECT_TRUE(StoredSettings::hasKey("WEAPON_UPGRADE_STATUS_1_0_0"));
    EXPECT_EQ(Constants::GetWeaponNextUpgrade(1, 0), 1);
    EXPECT_NEAR(Constants::GetWeaponDamage(0), 0.4f, 1e-5f);
    EXPECT_EQ(Constants::GetCoins(), 400);
    // The two body upgrades cost 100 and 150, so the balance goes 500, 400, 250, and damage goes
    // 0.3, 0.4, 0.6. A third attempt finds the stored index equal to the number of upgrades and
    // must not charge anything.
    ASSERT_EQ(WeaponStore::buyUpgrade(weapons, 0, UpgradeID::Body), PurchaseResult::Bought);
    EXPECT_EQ(Constants::GetWeaponNextUpgrade(1, 0), 2) << "the stored index runs to N";
    EXPECT_EQ(weapons[0].currentUpgradeIndex[1], 1) << "the record stays on the last upgrade";
    EXPECT_EQ(WeaponStore::buyUpgrade(weapons, 0, UpgradeID::Body), PurchaseResult::AlreadyOwned) << "last of a type";
    EXPECT_EQ(Constants::GetCoins(), 250);
    EXPECT_NEAR(Constants::GetWeaponDamage(0), 0.6f, 1e-5f);

    EXPECT_EQ(WeaponStore::buyUpgrade(weapons, 0, UpgradeID::Scope), PurchaseResult::NoSuchItem) << "none of a type";
    EXPECT_EQ(weapons[0].currentUpgradeIndex[3], 0);
    EXPECT_EQ(WeaponStore::buyUpgrade(weapons, 1, UpgradeID::Body), PurchaseResult::NoSuchItem);
    EXPECT_EQ(Constants::GetCoins(), 250);

    // Ten coins do not cover the ammo upgrade at 50. The refusal has to leave the statistics alone
    // too, so the magazine stays at 5 and not 7.
    Constants::SetCoins(10);  // a poorer player
    EXPECT_EQ(WeaponStore::buyUpgrade(weapons, 0, UpgradeID::Ammo), PurchaseResult::NotEnoughCoins);
    EXPECT_EQ(Constants::GetWeaponMagazine(0), 5);
}

TEST_F(StoreTest, DamagedNextIndicesAreClampedBothWays) {
    // For a type with N upgrades the stored index should lie between 0 and N. In the records -5
    // becomes 0, and 99 becomes 2, the last of the three clip upgrades.
    Constants::SetWeaponNextUpgrade(1, 0, -5);
    Constants::SetWeaponNextUpgrade(4, 0, 99);
    WeaponStore::refresh(weapons);
    EXPECT_EQ(weapons[0].currentUpgradeIndex[1], 0);
    EXPECT_EQ(weapons[0].currentUpgradeIndex[4], 2);
    EXPECT_EQ(WeaponStore::buyUpgrade(weapons, 0, UpgradeID::Body), PurchaseResult::Bought)
        << "index -5 buys upgrade 0";
    EXPECT_TRUE(Constants::GetWeaponUpgradeStatus(1, 0, 0));
    // The stored 99 counts as everything bought, although the record points at a real upgrade that
    // could otherwise be sold again.
    EXPECT_EQ(WeaponStore::buyUpgrade(weapons, 0, UpgradeID::Clip), PurchaseResult::AlreadyOwned);
}

TEST_F(StoreTest, UnlockingAllOnAPartlyUpgradedWeaponCountsEachUpgradeOnce) {
    // These two purchases already put 0.1 damage, 0.05 stability and one zoom step into the stored
    // statistics. The grant may add only what is left, which the totals below confirm.
    ASSERT_EQ(WeaponStore::buyUpgrade(weapons, 0, UpgradeID::Body), PurchaseResult::Bought);
    ASSERT_EQ(WeaponStore::buyUpgrade(weapons, 0, UpgradeID::Clip), PurchaseResult::Bought);
    const int coins = Constants::GetCoins();
    ASSERT_EQ(WeaponStore::unlockAllUpgrades(weapons, 0), PurchaseResult::Bought);
    EXPECT_NEAR(Constants::GetWeaponDamage(0), 0.3f + 0.1f + 0.2f, 1e-5f);
    EXPECT_NEAR(Constants::GetWeaponStability(0), 0.5f + 3 * 0.05f, 1e-5f);
    EXPECT_EQ(Constants::GetWeaponMaxZoom(0), 4 + 3);
    EXPECT_EQ(Constants::GetWeaponMagazine(0), 5 + 2);
    EXPECT_EQ(Constants::GetCoins(), coins) << "a grant costs nothing";
    EXPECT_EQ(Constants::GetWeaponNextUpgrade(0, 0), 1);
    EXPECT_EQ(Constants::GetWeaponNextUpgrade(1, 0), 2);
    EXPECT_EQ(Constants::GetWeaponNextUpgrade(4, 0), 3);
    EXPECT_EQ(Constants::GetWeaponNextUpgrade(3, 0), 0) << "no scope upgrades: nothing to count";
    // The two body upgrades have indices 0 and 1, so a key ending in 2 would mean that the loop
    // ran one too far. The clip check does the same for index 3.
    EXPECT_FALSE(StoredSettings::hasKey("WEAPON_UPGRADE_STATUS_1_0_2")) << "no index past the end";
    EXPECT_FALSE(StoredSettings::hasKey("WEAPON_UPGRADE_STATUS_4_0_3"));
    ASSERT_EQ(WeaponStore::unlockAllUpgrades(weapons, 0), PurchaseResult::Bought);
    EXPECT_NEAR(Constants::GetWeaponDamage(0), 0.6f, 1e-5f) << "a second grant adds nothing";
    // Weapon 2 is not owned and has no upgrades, so this shows that the grant unlocks the weapon
    // itself as well.
    ASSERT_EQ(WeaponStore::unlockAllUpgrades(weapons, 2), PurchaseResult::Bought);
    EXPECT_EQ(Constants::GetWeaponLockStatus(0, 2), 1);
}

TEST_F(StoreTest, TheEquippedWeaponReadsAsOneThePlayerOwns) {
    EXPECT_EQ(StoredSettings::getInt(Constants::CURRENT_WEAPON, 1), 1) << "the stored default stays";
    EXPECT_EQ(Constants::GetCurrentWeapon(), 0) << "a fresh install does not own weapon 1";
    EXPECT_EQ(WeaponStore::equip(weapons, 1), PurchaseResult::NotOwned);
    ASSERT_EQ(WeaponStore::buyWeapon(weapons, 1), PurchaseResult::Bought);
    // Equipping reports success with the same Bought value as a purchase, although no coins are
    // involved.
    ASSERT_EQ(WeaponStore::equip(weapons, 1), PurchaseResult::Bought);
    EXPECT_EQ(Constants::GetCurrentWeapon(), 1);
    // Equipping also writes this second key, so the two have to stay in step.
    EXPECT_EQ(StoredSettings::getInt("equippedweapon", 0), 1);
    // One below the list, one just past its four weapons, and one far outside. The getter falls
    // back to weapon 0 for each.
    for (int damaged : {-1, 4, 1000}) {
        Constants::SetCurrentWeapon(damaged);
        EXPECT_EQ(Constants::GetCurrentWeapon(), 0) << damaged;
    }
}

TEST_F(StoreTest, CoinsNeverWrap) {
    // Only 5 below the limit, so adding 100 has to stop at INT32_MAX; wrapping would leave the
    // player with a negative balance.
    Constants::SetCoins(INT32_MAX - 5);
    EXPECT_EQ(WeaponStore::addCoins(100), INT32_MAX);
    EXPECT_EQ(Constants::GetCoins(), INT32_MAX);
}

// The game is killed (SIGKILL: no quit, no save on exit) right after a purchase returns.
TEST_F(StoreTest, APurchaseSurvivesTheProcessBeingKilledRightAfterIt) {
    const ScratchDir dir("crash");
    // The pipe carries one byte from the child once the purchase has returned, so the kill cannot
    // come too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // Opened in the child, so that the purchase is written to the scratch directory by the
        // process that is about to die.
        StoredSettings::open(dir.path());
        auto list = WeaponStore::recordsFor(Sniper::WeaponList::Instance()->weapons);
        const bool bought = WeaponStore::buyWeapon(list, 1) == PurchaseResult::Bought;
        const char byte = bought ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        // The child must not leave this block: it would go on with the rest of the test program,
        // and a normal exit could save what the purchase itself did not.
        for (;;) ::pause();  // waits for the kill
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child reports. As the parent has closed its own write end, a child that
    // dies early ends the read with 0 bytes instead of leaving it waiting.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the signal ended the child and not a normal exit, which would prove nothing
    // about the purchase.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(byte, 'y');

    // Reads the state back from the files the child left: 500 - 500 coins, and weapon 1 owned in
    // both places.
    ASSERT_TRUE(StoredSettings::open(dir.path()));
    EXPECT_EQ(Constants::GetCoins(), 0);
    EXPECT_EQ(Constants::GetWeaponLockStatus(0, 1), 1);
    EXPECT_EQ(Constants::GetWeapon(1), 1);
    // The store is closed while the scratch directory still exists, since dir is destroyed at the
    // end of the test.
    StoredSettings::close();
}

struct MenuTest : StoreTest {
    Engine engine;
    AdService* ads = nullptr;
    Sniper::EconomyManager* economy = nullptr;
    void SetUp() override {
        StoreTest::SetUp();
        ads = &engine.system<AdService>();
        // Together with watch(), which runs 1.5 seconds, this lets a video of one second play to
        // its end. The short animation times below keep the counter tests brief.
        ads->setCardSeconds(1.0f);
        economy = &spawn<Sniper::EconomyManager>(engine, "Economy", [](Sniper::EconomyManager& e) {
            e.cashAnimationSeconds = 0.5f;
            e.coinAnimationSeconds = 0.5f;
        });
    }
    void watch() { live(engine, 1.5); }
};

TEST_F(MenuTest, CoinsAreStoredAtOnceAndTheCounterEndsOnTheBalance) {
    economy->AddCashAnimation(45);
    EXPECT_EQ(Constants::GetCoins(), 545);
    EXPECT_FALSE(StoredSettings::hasUnsavedChanges());
    EXPECT_EQ(economy->displayedCoins(), 500) << "the counter has not started";
    // Long enough for the counter to be on its way but not finished, so it shows a value strictly
    // between 500 and 545.
    live(engine, 1.0);
    EXPECT_GT(economy->displayedCoins(), 500);
    EXPECT_LT(economy->displayedCoins(), 545);
    live(engine, 2.0);
    EXPECT_EQ(economy->displayedCoins(), 545) << "ends on the exact balance";

    economy->AddCashAnimation(200);
    // The coins were stored by the call itself, so losing the counter halfway costs nothing: 545 +
    // 200 = 745.
    engine.destroyImmediate(economy->gameObject());  // the scene changes mid-count
    EXPECT_EQ(Constants::GetCoins(), 745);
}

TEST_F(MenuTest, EachVideoPaysOnceAndOnlyWhoAskedForIt) {
    // Both objects use the same ad service, so a finished video could reach either of them. Each
    // must react only to the one it asked for.
    auto& menuVideo = spawn<MainMenuRewardedVideo>(engine, "MenuVideo", [](MainMenuRewardedVideo&) {});

    economy->WatchVideoToGetCoins();
    watch();
    EXPECT_EQ(Constants::GetCoins(), 600) << "the economy's 100, not the menu video's 500 as well";

    menuVideo.WatchVideoCall();
    watch();
    EXPECT_EQ(Constants::GetCoins(), 1100) << "the menu video's 500 alone";

    economy->WatchVideoToGetCoins();
    // Closing early pays nothing and must also end the request. If it stayed open, the unrelated
    // video shown next would pay the economy's 100.
    ads->closeCard();  // closed early
    watch();
    ads->showRewardedVideo(0);  // a video someone else asked for
    watch();
    EXPECT_EQ(Constants::GetCoins(), 1100) << "nobody here asked for it";
}

TEST_F(MenuTest, TheEnergyVideoAddsOneBarAndIsNotOfferedAtFullEnergy) {
    auto& tm = spawn<Sniper::TimeManagement>(engine, "Energy", [](Sniper::TimeManagement&) {});
    live(engine, 1.1);
    economy->WatchVideoToGetUserPower();
    EXPECT_FALSE(ads->card().showing) << "full energy: no video";
    // Two bars are spent so that the result can tell one bar from a full refill: 6 + 1 = 7, not 8.
    ASSERT_TRUE(tm.SpendLevelPlayingCost());
    ASSERT_TRUE(tm.SpendLevelPlayingCost());
    economy->WatchVideoToGetUserPower();
    watch();
    EXPECT_EQ(tm.currentUserPower, 7);
    EXPECT_EQ(Constants::GetUserPower(), 7);
}

}  // namespace
