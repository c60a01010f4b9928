#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CampaignPlan.hpp"
#include "economy/EconomyPlan.hpp"

using Sniper::EconomyPlan;
using Sniper::PlanInput;
using Sniper::PlanLevel;

namespace {

// One chapter of levels with these rewards and required guns.
PlanInput chapter(const std::vector<int>& rewards, const std::vector<int>& guns, std::vector<int> prices) {
    PlanInput in;
    for (size_t i = 0; i < rewards.size(); ++i)
        in.levels.push_back({0, static_cast<int>(i), rewards[i], guns[i], "L" + std::to_string(i)});
    in.weaponPrices = std::move(prices);
    return in;
}

bool mentions(const EconomyPlan& plan, const std::string& words) {
    for (const std::string& p : plan.problems)
        if (p.find(words) != std::string::npos) return true;
    return false;
}

}  // namespace

// The promise made to players, checked on the data that ships: the whole catalogue (built or not)
// is won without a video, with three replays at most, and no gun is affordable long before the
// level that first asks for it.
TEST(EconomyPlan, TheShippedCampaignNeedsNoVideoAndFewReplays) {
    PlanInput in;
    std::string error;
    ASSERT_TRUE(longshot::campaignPlanInput(in, error)) << error;
    ASSERT_GT(in.levels.size(), 20u);
    const EconomyPlan plan = Sniper::planCampaign(in);
    const std::string summary = Sniper::describePlan(plan);
    EXPECT_TRUE(plan.ok()) << summary;
    EXPECT_EQ(plan.videos, 0) << summary;
    EXPECT_LE(plan.replays, 3) << summary;
    for (const Sniper::PlanWeapon& w : plan.weapons) {
        if (w.firstRequired < 0) continue;
        EXPECT_GE(w.bought, 0) << "weapon " << w.weapon << " is required but never bought\n" << summary;
        EXPECT_LE(w.lead, 2) << summary;
    }
    // The special step buys the second weapon with coins the first four levels paid.
    ASSERT_GT(plan.steps.size(), 4u);
    bool special = false;
    for (const auto& p : plan.steps[4].purchases) special = special || (p.special && p.weapon == 1);
    EXPECT_TRUE(special) << summary;
}

TEST(EconomyPlan, ShortOfAGunTheBestPayingWonLevelIsReplayed) {
    // 100 + 300 + 200 = 600 before level 3 asks for a gun of 1000: two replays of the 300 level.
    const EconomyPlan plan = Sniper::planCampaign(chapter({100, 300, 200, 50}, {0, 0, 0, 1}, {0, 1000}));
    ASSERT_EQ(plan.replays, 2);
    ASSERT_EQ(plan.steps.size(), 6u);
    EXPECT_TRUE(plan.steps[3].replay);
    EXPECT_EQ(plan.steps[3].global, 1);
    EXPECT_TRUE(plan.steps[4].replay);
    EXPECT_EQ(plan.steps[5].global, 3);
    ASSERT_EQ(plan.steps[5].purchases.size(), 1u);
    EXPECT_EQ(plan.steps[5].purchases[0].weapon, 1);
    EXPECT_EQ(plan.steps[5].coinsBefore, 200);  // 1200 - 1000
    EXPECT_EQ(plan.endCoins, 250);
    EXPECT_EQ(plan.weapons[0].lead, 0) << "affordable only through replays";
    EXPECT_TRUE(plan.ok()) << Sniper::describePlan(plan);
}

TEST(EconomyPlan, JudgesThePayWallPromise) {
    struct Case {
        const char* what;
        PlanInput in;
        int videos;
        const char* problem;  // "" when the plan holds
    };
    PlanInput tooMany = chapter({10, 10, 10}, {0, 0, 1}, {0, 60});
    PlanInput firstLevel = chapter({100}, {1}, {0, 500});
    PlanInput noPay = chapter({0, 0}, {0, 1}, {0, 10});
    PlanInput cheap = chapter({500, 500, 500, 500, 500}, {0, 0, 0, 0, 1}, {0, 400});
    PlanInput fair = chapter({500, 500, 500, 500, 500}, {0, 0, 0, 0, 1}, {0, 1400});
    PlanInput missing = chapter({100, 100}, {0, 2}, {0, 100});
    PlanInput mirror = chapter({100, 100}, {0, 1}, {0, 100});
    mirror.recommendedWeapons = {1, 1};
    mirror.shopPrices = {0, 150};
    const Case cases[] = {
        {"four replays of 10 coins", tooMany, 0, "replays to afford the guns, more than 3"},
        {"a gun before any win", firstLevel, 1, "before any level is won"},
        {"no level pays", noPay, 1, "no won level pays anything"},
        {"affordable four levels early", cheap, 0, "4 levels before it is first needed"},
        {"affordable two levels early", fair, 0, ""},
        {"a gun the list lacks", missing, 0, "which the weapon list does not have"},
        {"the game data disagrees", mirror, 0, "the game data recommends weapon 1"},
        {"the game data's price", mirror, 0, "150 in the game data's shop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EconomyPlan plan = Sniper::planCampaign(c.in);
        EXPECT_EQ(plan.videos, c.videos) << Sniper::describePlan(plan);
        if (*c.problem)
            EXPECT_TRUE(mentions(plan, c.problem)) << Sniper::describePlan(plan);
        else
            EXPECT_TRUE(plan.ok()) << Sniper::describePlan(plan);
    }
}

TEST(EconomyPlan, TheSpecialStepAndTheWalkthroughSpendOnTheFirstMenuVisit) {
    // Six levels: NEXT chains 0..3, the menu opens after the fourth. The walkthrough's upgrade
    // goes first, then the special step's weapon; the fifth level is the first played with it.
    PlanInput in = chapter({100, 100, 100, 100, 100, 100}, {0, 0, 0, 0, 1, 1}, {0, 500});
    in.startCoins = 500;
    in.firstDailyBonus = 100;
    in.walkthroughUpgradeCost = 200;
    in.specialStepAfterLevel = 3;
    in.specialWeapon = 1;
    EconomyPlan plan = Sniper::planCampaign(in);
    ASSERT_EQ(plan.steps.size(), 6u);
    EXPECT_EQ(plan.steps[3].coinsAfter, 1000);
    EXPECT_EQ(plan.steps[4].upgradeSpent, 200);
    ASSERT_EQ(plan.steps[4].purchases.size(), 1u);
    EXPECT_TRUE(plan.steps[4].purchases[0].special);
    EXPECT_EQ(plan.steps[4].coinsBefore, 300);
    EXPECT_EQ(plan.weapons[0].bought, 4);
    EXPECT_EQ(plan.weapons[0].lead, 4) << "600 coins covered it from the start";
    EXPECT_EQ(plan.videos, 0);
    // The report draws the same plan: both purchases on the fifth mission, none lost.
    const auto rows = longshot::planRows(in, plan);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4].purchases, (std::vector<std::string>{"an upgrade (200)", "weapon 1 (500)"}));
    EXPECT_EQ(rows[4].requiredGun, 1);
    const std::string svg = longshot::balanceSvg(rows);
    EXPECT_EQ(svg.find("class=\"lost\""), std::string::npos);
    EXPECT_NE(svg.find("weapon 1 (500)"), std::string::npos);

    // Too dear for the step: the screen would have to give the difference.
    in.weaponPrices = {0, 900};
    plan = Sniper::planCampaign(in);
    EXPECT_EQ(plan.videos, 1);
    EXPECT_TRUE(mentions(plan, "special step after level 0:3 is short by 100 coins")) << Sniper::describePlan(plan);

    // Short of the walkthrough's price, it buys nothing.
    in.startCoins = 0;
    in.firstDailyBonus = 0;
    in.weaponPrices = {0, 350};
    in.levels[0].rewardCoins = 50;
    plan = Sniper::planCampaign(in);
    EXPECT_EQ(plan.steps[4].upgradeSpent, 200) << "350 coins after the fourth level cover it";
    EXPECT_EQ(plan.videos, 1) << "150 left for a 350 weapon";
}
