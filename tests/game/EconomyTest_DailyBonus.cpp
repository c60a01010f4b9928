/*
 * Checks which daily bonus is offered and what collecting it changes, first as a pure decision and
 * then in a running scene. DailyBonusRules::decide is given fixed times in a table. The scene
 * tests open a panel, let it run until it makes its offer, collect through GiveBonus and read the
 * result back from Constants. Two clocks are involved: live() runs the engine, while away() moves
 * the wall clock between a pause and a resume. A new offer is seen by opening a new panel after
 * the time away.
 */
#include <gtest/gtest.h>

#include "EconomyTest_Support.hpp"
#include "economy/DailyBonus.hpp"
#include "economy/TimeManagement.hpp"
#include "economy/WeaponList.hpp"
#include "economy/WeaponStore.hpp"

using namespace platform;
using Sniper::BonusOffer;
using Sniper::BonusType;
using Sniper::Constants;
using Sniper::DailyBonus;
using Sniper::DailyBonusRules;

namespace {

using DailyBonusTest = economytest::EconomyTest;

// WallTime counts in ticks, so an offset in hours can be subtracted from now.ticks directly.
constexpr int64_t kHour = 3600 * WallClock::kTicksPerSecond;

TEST_F(DailyBonusTest, OfferRules) {
    const WallTime now = economytest::startOfTest();
    // A negative argument gives a time ahead of now: hoursAgo(-30) is a stamp 30 hours in the
    // future, as seen after the clock is set back.
    auto hoursAgo = [&](int64_t h) { return std::optional<WallTime>(WallTime{now.ticks - h * kHour, true}); };
    const std::optional<WallTime> never;
    // Refuses day 2 alone. The other cases pass nullptr, which stands for no restriction on the
    // days.
    auto weaponDayTwoBroken = [](int day) { return day != 2; };
    struct Case {
        const char* what;
        bool gate;
        std::optional<WallTime> last;
        int storedDay;
        int days;
        std::function<bool(int)> usable;
        BonusOffer expected;
    };
    // An empty offer means that nothing is shown. With the gate open, 23 hours is too early, 25
    // and 30 hours offer the stored day, and 50 hours restarts the cycle. A stored day outside the
    // list, such as 7 or -2 with five days, or one that cannot be granted, becomes an offer of day
    // 0.
    const Case cases[] = {
        {"first launch", true, never, 0, 5, nullptr, {BonusOffer::Kind::Offer, 0}},
        {"next day", true, hoursAgo(30), 3, 5, nullptr, {BonusOffer::Kind::Offer, 3}},
        {"the same day", true, hoursAgo(23), 3, 5, nullptr, {}},
        {"a gap of two days", true, hoursAgo(50), 3, 5, nullptr, {BonusOffer::Kind::Restart, 0}},
        {"the last day", true, hoursAgo(25), 4, 5, nullptr, {BonusOffer::Kind::Offer, 4}},
        {"a day index past the list", true, hoursAgo(25), 7, 5, nullptr, {BonusOffer::Kind::Offer, 0}},
        {"a negative day index", true, hoursAgo(25), -2, 5, nullptr, {BonusOffer::Kind::Offer, 0}},
        {"a weapon day that cannot be granted",
         true,
         hoursAgo(25),
         2,
         5,
         weaponDayTwoBroken,
         {BonusOffer::Kind::Offer, 0}},
        {"not since a pause or a restart", false, hoursAgo(30), 3, 5, nullptr, {}},
        {"the clock set back a day", true, hoursAgo(-30), 3, 5, nullptr, {}},
        {"no days in the list", true, never, 0, 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        const BonusOffer o = DailyBonusRules::decide(c.gate, c.last, c.storedDay, c.days, c.usable, now);
        EXPECT_EQ(o.kind, c.expected.kind) << c.what;
        EXPECT_EQ(o.day, c.expected.day) << c.what;
    }
}

// The timer stays for the whole scene while the panel is replaced on each open(), as when the
// player returns to the menu.
struct BonusScene : DailyBonusTest {
    Engine engine;
    Sniper::TimeManagement* timer = nullptr;

    void SetUp() override {
        DailyBonusTest::SetUp();
        timer = &spawn<Sniper::TimeManagement>(engine, "Energy", [](Sniper::TimeManagement&) {});
    }
    // The menu opens: a fresh panel with these days, which offers after its first second.
    DailyBonus& open(std::vector<DailyBonus::Bonus> days) {
        // The old panel goes first, so that two of them never make offers side by side. A
        // reference returned by an earlier open() must therefore not be used after the next one.
        if (panel_) engine.destroyImmediate(panel_->gameObject());
        DailyBonus& b = spawn<DailyBonus>(engine, "DailyBonus", [&](DailyBonus& d) { d.dailyBonuses = days; });
        panel_ = Ref<DailyBonus>(&b);
        live(engine, 1.2);
        return b;
    }
    // The player leaves the game for a while.
    void away(double hours) {
        engine.applicationPause(true);
        // The clock moves while the game is paused, so the resume that follows sees the whole gap
        // as time away.
        WallClock::advanceSeconds(hours * 3600.0);
        engine.applicationPause(false);
    }
    static std::vector<DailyBonus::Bonus> cash(std::initializer_list<int> amounts) {
        std::vector<DailyBonus::Bonus> v;
        for (int a : amounts) v.push_back({BonusType::Cash, a, {}, {}});
        return v;
    }

private:
    Ref<DailyBonus> panel_;
};

TEST_F(BonusScene, ACycleOverDaysAndAMissedDay) {
    const auto days = cash({100, 200, 300});
    DailyBonus& first = open(days);
    ASSERT_EQ(first.offeredDay(), 0) << "first launch";
    first.GiveBonus(0);
    // Collecting the same day again must pay nothing: 500 + 100 gives 600, not 700.
    first.GiveBonus(0);
    EXPECT_EQ(Constants::GetCoins(), 600) << "paid once";
    EXPECT_FALSE(StoredSettings::hasUnsavedChanges()) << "the coins and the day are saved together at once";

    away(5);
    EXPECT_EQ(open(days).offeredDay(), -1) << "the same day";
    // Adds up with the 5 hours above to 26 since the bonus was collected, which is past one day.
    // Opening the panel in between did not restart the count.
    away(21);
    DailyBonus& next = open(days);
    ASSERT_EQ(next.offeredDay(), 1) << "26 hours after collecting";
    next.GiveBonus(1);
    EXPECT_EQ(Constants::GetCoins(), 800);

    away(50);
    DailyBonus& late = open(days);
    EXPECT_EQ(late.offeredDay(), -1) << "a restart first clears the cycle, then offers a second later";
    // The first run after the long gap used up the restart, so the panel needs another second
    // before day 0 is on offer.
    live(engine, 1.2);
    EXPECT_EQ(late.offeredDay(), 0);
    EXPECT_EQ(Constants::GetDailyBonusNumber(), 0);
}

TEST_F(BonusScene, TheLastDayEndsTheCycleAndDayOneComesBack) {
    const auto days = cash({100, 200});
    open(days).GiveBonus(0);
    away(25);
    DailyBonus& last = open(days);
    ASSERT_EQ(last.offeredDay(), 1);
    last.GiveBonus(1);
    // Collecting the last day removes the stamp, which makes the next opening look like a first
    // launch. That is why day 0 is back after one hour, where a remaining stamp would block it
    // until the next day.
    EXPECT_FALSE(StoredSettings::hasKey(Constants::DAILY_BONUS_LAST_TIME));
    away(1);
    EXPECT_EQ(open(days).offeredDay(), 0);
}

TEST_F(BonusScene, AnUnreadableStampOffersDayOneInsteadOfBlockingForEver) {
    // The stamp -1 is a number but no usable time. It has to count as no stamp at all: taken for a
    // very old time it would lead to a restart, and the panel would show -1 here first.
    for (const char* stamp : {"", "yesterday", "-1"}) {
        Constants::SetDailyBonusLastTime(stamp);  // a damaged file
        EXPECT_EQ(open(cash({100, 200})).offeredDay(), 0) << stamp;
    }
}

TEST_F(BonusScene, AStoredDayPastAShorterListOffersDayOne) {
    // Collecting days 0 and 1 leaves 2 as the stored day, which is valid for three days but one
    // past the end of the two-day list opened below.
    open(cash({100, 200, 300})).GiveBonus(0);
    away(25);
    open(cash({100, 200, 300})).GiveBonus(1);
    away(25);
    // A new version of the game ships a two-day cycle: stored day 2 is not in it.
    EXPECT_EQ(open(cash({100, 200})).offeredDay(), 0);
}

TEST_F(BonusScene, AWeaponDayForAnOwnedWeaponAddsOnlyTheUpgradesNotYetBought) {
    const Sniper::WeaponList* list = Sniper::WeaponList::Instance();
    ASSERT_NE(list, nullptr);
    Constants::SetFirstTimePreferences(list->weapons);
    auto records = Sniper::WeaponStore::recordsFor(list->weapons);
    // One ammo upgrade is bought beforehand so that its effect is already in the stored statistics
    // when the bonus arrives. The balance is noted after the purchase, since the grant itself must
    // cost nothing.
    ASSERT_EQ(Sniper::WeaponStore::buyUpgrade(records, 0, Sniper::UpgradeID::Ammo), Sniper::PurchaseResult::Bought);
    const int coins = Constants::GetCoins();

    // The second entry names weapon 99, which is not in the list; it comes into play at the end of
    // the test.
    std::vector<DailyBonus::Bonus> days{{BonusType::WeaponUnlock, 0, {}, {}}, {BonusType::WeaponUnlock, 99, {}, {}}};
    DailyBonus& panel = open(days);
    ASSERT_EQ(panel.offeredDay(), 0);
    panel.GiveBonus(0);

    const Sniper::WeaponData& w = list->weapons[0];
    // The expected values start from the unmodified weapon and add each upgrade once, including
    // the one bought above. Granting that one again would push damage or magazine past these sums.
    float damage = w.damage;
    int magazine = w.magazineSize;
    for (int u = 0; u < Sniper::kUpgradeTypeCount; ++u)
        for (const auto& up : w.upgrades(static_cast<Sniper::UpgradeID>(u))) {
            damage += up.damage;
            magazine += up.magazineSize;
        }
    EXPECT_NEAR(Constants::GetWeaponDamage(0), damage, 1e-4f) << "each upgrade counted once";
    EXPECT_EQ(Constants::GetWeaponMagazine(0), magazine);
    EXPECT_EQ(Constants::GetCoins(), coins);
    // A next index equal to the number of upgrades means that the type is complete; for a type
    // without upgrades both are 0.
    for (int u = 0; u < Sniper::kUpgradeTypeCount; ++u)
        EXPECT_EQ(Constants::GetWeaponNextUpgrade(u, 0), w.upgradeCount(static_cast<Sniper::UpgradeID>(u)));

    away(25);
    EXPECT_EQ(open(days).offeredDay(), 0) << "day 2 names a weapon the list does not have";
}

}  // namespace
