#pragma once
// The campaign's coin curve on paper: what a player who never watches a video earns and spends
// from a fresh install to the last level, following the game's own rules.
//
//   Sniper::PlanInput in = ...;                 // rewards, required guns, prices (from content)
//   Sniper::EconomyPlan plan = Sniper::planCampaign(in);
//   if (!plan.ok()) for (auto& p : plan.problems) std::puts(p.c_str());
//
// The rules followed:
// - The balance starts at the fresh-install coins plus the first daily bonus.
// - Every win pays the level's reward, first win and replay alike.
// - The upgrade walkthrough runs on the first visit to the menu after the first win and buys one
//   upgrade of the equipped rifle when the balance covers it.
// - After the special step's level the menu insists on the special weapon: it is bought there.
// - PLAY on a level whose required gun is better than the equipped one buys that gun; when the
//   balance is short the best-paying level won so far is replayed until it is not.
// - The menu is visited after a chapter's fourth and last levels, and whenever the level after
//   a win needs a gun the player does not have (NEXT would lead nowhere).
// Nothing here reads files or stored settings: the same input gives the same plan.
#include <string>
#include <vector>

namespace Sniper {

struct PlanLevel {
    int chapter = 0;
    int level = 0;  // within the chapter
    int rewardCoins = 0;
    int requiredGun = 0;
    std::string name;  // for reports
};

struct PlanInput {
    std::vector<PlanLevel> levels;   // in play order (global level numbers)
    std::vector<int> weaponPrices;   // by weapon index; weapon 0 is owned from the start
    int startCoins = 0;              // a fresh install's balance
    int firstDailyBonus = 0;         // coins of the first day of the daily bonus
    int walkthroughUpgradeCost = 0;  // the upgrade the walkthrough's buy step buys (0: none)
    int specialStepAfterLevel = -1;  // global level after which the special weapon is forced; -1: none
    int specialWeapon = 1;
    // The game data file's mirror of the same numbers (empty: not checked): the weapon it
    // recommends per level (1-based) and each weapon's shop price.
    std::vector<int> recommendedWeapons;
    std::vector<int> shopPrices;
    // How the plan is judged.
    int maxReplays = 3;
    int maxLead = 2;  // a weapon affordable more levels than this before it is needed is too cheap
};

struct PlanPurchase {
    int weapon = 0;
    int price = 0;
    int boughtBeforeLevel = 0;  // the global level first played with it
    bool special = false;       // bought at the special step
};

struct PlanStep {
    int global = 0;
    int chapter = 0;
    int level = 0;
    bool replay = false;
    int coinsBefore = 0;                  // after what was bought on the way to it
    int coinsAfter = 0;                   // with its reward
    std::vector<PlanPurchase> purchases;  // bought on the way to this mission
    int upgradeSpent = 0;                 // the walkthrough's upgrade, when it was bought on the way
};

struct PlanWeapon {
    int weapon = 0;
    int price = 0;
    int firstRequired = -1;    // global level that first asks for it (or a better one); -1: never
    int affordableAfter = -1;  // first win after which the balance covered it; -1: never before it was bought
    int bought = -1;           // global level first played with it; -1: never bought
    int lead = 0;              // firstRequired - affordableAfter: 1 means the coins came with the level before
};

struct EconomyPlan {
    std::vector<PlanStep> steps;      // every mission played, replays included, in order
    std::vector<PlanWeapon> weapons;  // weapons 1.. in index order
    int replays = 0;
    int videos = 0;  // times the rules leave no way on but a rewarded video
    int endCoins = 0;
    std::vector<std::string> problems;  // why the plan fails the pay-wall promise; empty when it holds
    bool ok() const { return problems.empty(); }
};

EconomyPlan planCampaign(const PlanInput& in);

// One line per weapon and a closing tally, for designers and test failures.
std::string describePlan(const EconomyPlan& plan);

}  // namespace Sniper
