/*
 * Simulates a campaign win by win and records what the player earns, buys and replays on the way.
 * The planner keeps one running coin balance: before each level it covers a missing gun, then it
 * adds the reward, makes the menu visit and notes which weapons the balance now reaches. Purchases
 * wait in a pending list until the next mission is pushed, so each step carries what was bought
 * before it. Rules that cannot be met become problem texts and the simulation carries on. A final
 * pass judges replays and prices, and a separate function turns the finished plan into text.
 */
#include "economy/EconomyPlan.hpp"

#include <algorithm>
#include <cstdio>

namespace Sniper {

namespace {

std::string levelName(const PlanLevel& l) { return std::to_string(l.chapter) + ":" + std::to_string(l.level); }

// Whether the player is back in the menu after winning level g: the result screen's NEXT goes to
// the menu after a chapter's fourth and last cards, and a player whose gun is not good enough for
// the next level goes HOME to buy one.
bool menuAfter(const PlanInput& in, size_t g, int equipped) {
    // `equipped` must be the gun held before anything is bought for the next level, since the last
    // test asks whether that purchase is still to come. Levels count from 0 within a chapter, so 3
    // is the fourth card.
    const PlanLevel& l = in.levels[g];
    if (g + 1 >= in.levels.size()) return true;
    const PlanLevel& next = in.levels[g + 1];
    if (next.chapter != l.chapter || l.level == 3) return true;
    return next.requiredGun > equipped;
}

// Good for one run only: `run` moves the plan out at the end. The order of calls inside `run`
// matters, because nearly every method reads or changes the shared balance, owned guns and pending
// purchases.
class Planner {
public:
    explicit Planner(const PlanInput& in) : in_(in) {
        coins_ = in.startCoins + in.firstDailyBonus;
        // At least one slot, so that marking weapon 0 as owned stays in bounds even with an empty
        // price list.
        owned_.assign(std::max<size_t>(in.weaponPrices.size(), 1), false);
        owned_[0] = true;
        for (size_t w = 1; w < in.weaponPrices.size(); ++w) {
            PlanWeapon pw;
            pw.weapon = static_cast<int>(w);
            pw.price = in.weaponPrices[w];
            // A better gun's requirement counts for the weaker ones too: with required guns 0, 0,
            // 2, weapons 1 and 2 both get level 2 as their first.
            for (size_t g = 0; g < in.levels.size(); ++g)
                if (in.levels[g].requiredGun >= pw.weapon) {
                    pw.firstRequired = static_cast<int>(g);
                    break;
                }
            plan_.weapons.push_back(pw);
        }
    }

    EconomyPlan run() {
        checkMirrors();
        for (size_t g = 0; g < in_.levels.size(); ++g) {
            const PlanLevel& l = in_.levels[g];
            if (l.requiredGun > equipped_) {
                // A gun without a price cannot be bought, so the level is reported and still
                // played with the old gun. Later levels asking for it are reported again, since
                // `equipped_` has not moved.
                if (l.requiredGun >= static_cast<int>(in_.weaponPrices.size())) {
                    problem("level " + levelName(l) + " asks for gun " + std::to_string(l.requiredGun) +
                            ", which the weapon list does not have");
                } else {
                    // `earn` returns with the balance at or above the price on every path, which
                    // is what `buy` relies on to keep it from going negative.
                    earn(in_.weaponPrices[static_cast<size_t>(l.requiredGun)],
                         "the gun level " + levelName(l) + " asks for");
                    buy(l.requiredGun, static_cast<int>(g), false);
                }
            }
            // The reward must be in the balance before the menu visit spends from it.
            // Affordability is noted last, so it sees what the visit left over.
            push(play(g, false));
            afterWin(g);
            noteAffordable(static_cast<int>(g));
        }
        judge();
        plan_.endCoins = coins_;
        // A member is not moved implicitly on return; without the move the whole plan would be
        // copied.
        return std::move(plan_);
    }

private:
    PlanStep play(size_t g, bool replay) {
        const PlanLevel& l = in_.levels[g];
        PlanStep s;
        s.global = static_cast<int>(g);
        s.chapter = l.chapter;
        s.level = l.level;
        s.replay = replay;
        s.coinsBefore = coins_;
        // A negative reward counts as zero, so a win cannot lower the balance.
        coins_ += std::max(l.rewardCoins, 0);
        s.coinsAfter = coins_;
        // Replays are left out, so each won level appears once and in play order.
        if (!replay) won_.push_back(g);
        return s;
    }

    // What was bought on the way to a mission is listed with it.
    void push(PlanStep s) {
        s.purchases = std::move(pending_);
        // A moved-from vector has no guaranteed content, so it is emptied before the next
        // purchases go in.
        pending_.clear();
        s.upgradeSpent = pendingUpgrade_;
        pendingUpgrade_ = 0;
        plan_.steps.push_back(std::move(s));
    }

    // The menu visit after a win: the walkthrough's upgrade, then the special step.
    void afterWin(size_t g) {
        if (!menuAfter(in_, g, equipped_)) return;
        if (!walkthroughDone_) {
            // Set on the first menu visit even if the balance is short: the walkthrough's upgrade
            // is not tried again later.
            walkthroughDone_ = true;
            if (in_.walkthroughUpgradeCost > 0 && coins_ >= in_.walkthroughUpgradeCost) {
                coins_ -= in_.walkthroughUpgradeCost;
                pendingUpgrade_ = in_.walkthroughUpgradeCost;
            }
        }
        if (static_cast<int>(g) != in_.specialStepAfterLevel) return;
        const int w = in_.specialWeapon;
        if (w <= 0 || w >= static_cast<int>(in_.weaponPrices.size())) {
            problem("the special step's weapon " + std::to_string(w) + " is not in the weapon list");
            return;
        }
        if (owned_[static_cast<size_t>(w)]) return;
        const int price = in_.weaponPrices[static_cast<size_t>(w)];
        // Has to come before the purchase: once owned, the special weapon is skipped by this check
        // and its `affordableAfter` would stay at -1.
        noteAffordable(static_cast<int>(g));
        if (coins_ < price) {
            // The screen gives the difference rather than trap the player: a video in all but name.
            ++plan_.videos;
            problem("the special step after level " + levelName(in_.levels[g]) + " is short by " +
                    std::to_string(price - coins_) + " coins for weapon " + std::to_string(w));
            // With 300 coins and a price of 500 the problem says 200 short, the balance is raised
            // to 500 and the purchase leaves 0.
            coins_ = price;
        }
        buy(w, static_cast<int>(g) + 1, true);
    }

    // Replays of the best-paying won level until `price` is covered.
    void earn(int price, const std::string& what) {
        // With 120 coins, a price of 500 and a best reward of 150, three replays bring 570, and
        // the purchase then leaves 70. The first of them also takes over any purchases still
        // pending.
        while (coins_ < price) {
            if (won_.empty()) {
                ++plan_.videos;
                problem(what + " costs " + std::to_string(price) + " before any level is won: only a video pays it");
                coins_ = price;
                return;
            }
            size_t best = won_.front();
            // On equal rewards `>=` picks the level won later.
            for (size_t g : won_)
                if (in_.levels[g].rewardCoins >= in_.levels[best].rewardCoins) best = g;
            // Without this exit the loop would not end, since replaying a level that pays nothing
            // leaves the balance where it was.
            if (in_.levels[best].rewardCoins <= 0) {
                ++plan_.videos;
                problem(what + " is out of reach: no won level pays anything");
                coins_ = price;
                return;
            }
            push(play(best, true));
            ++plan_.replays;
        }
    }

    // The caller makes sure that `w` is a valid index and the balance covers the price. The
    // purchase is only queued here; the next `push` attaches it to a step.
    void buy(int w, int firstPlayed, bool special) {
        const int price = in_.weaponPrices[static_cast<size_t>(w)];
        coins_ -= price;
        owned_[static_cast<size_t>(w)] = true;
        // Buying a weaker gun, as the special step may, does not take the better one out of the
        // player's hands.
        equipped_ = std::max(equipped_, w);
        if (PlanWeapon* pw = weapon(w); pw && pw->bought < 0) pw->bought = firstPlayed;
        pending_.push_back({w, price, firstPlayed, special});
    }

    // Keeps the first win only and tests each weapon alone against the full balance, so two
    // weapons can be marked by the same coins. Replays don't come through here, so a gun reached
    // only by replaying keeps -1.
    void noteAffordable(int g) {
        for (PlanWeapon& pw : plan_.weapons)
            if (!owned_[static_cast<size_t>(pw.weapon)] && pw.affordableAfter < 0 && coins_ >= pw.price)
                pw.affordableAfter = g;
    }

    // The pointer stays valid because the weapon list does not grow after the constructor.
    PlanWeapon* weapon(int w) {
        for (PlanWeapon& pw : plan_.weapons)
            if (pw.weapon == w) return &pw;
        return nullptr;
    }

    void judge() {
        if (plan_.replays > in_.maxReplays)
            problem(std::to_string(plan_.replays) + " replays to afford the guns, more than " +
                    std::to_string(in_.maxReplays));
        for (PlanWeapon& pw : plan_.weapons) {
            if (pw.bought < 0 || pw.firstRequired < 0) continue;
            // Affordable after level 2 and first needed at level 5 gives a lead of 3, which is
            // reported when `maxLead` is 2. A weapon that no win made affordable gets 0, so it
            // does not count as too cheap.
            pw.lead = pw.affordableAfter < 0 ? 0 : pw.firstRequired - pw.affordableAfter;
            if (pw.lead > in_.maxLead)
                problem("weapon " + std::to_string(pw.weapon) + " (" + std::to_string(pw.price) +
                        " coins) is affordable after level " +
                        levelName(in_.levels[static_cast<size_t>(pw.affordableAfter)]) + ", " +
                        std::to_string(pw.lead) + " levels before it is first needed");
        }
    }

    void checkMirrors() {
        if (!in_.recommendedWeapons.empty()) {
            if (in_.recommendedWeapons.size() != in_.levels.size())
                problem("the game data recommends weapons for " + std::to_string(in_.recommendedWeapons.size()) +
                        " levels, the catalogue has " + std::to_string(in_.levels.size()));
            // A length mismatch is reported once; the entries both lists have are still compared.
            const size_t n = std::min(in_.recommendedWeapons.size(), in_.levels.size());
            for (size_t g = 0; g < n; ++g)
                if (in_.recommendedWeapons[g] != in_.levels[g].requiredGun + 1)
                    problem("level " + levelName(in_.levels[g]) + ": the game data recommends weapon " +
                            std::to_string(in_.recommendedWeapons[g]) + " (1-based), the catalogue requires gun " +
                            std::to_string(in_.levels[g].requiredGun));
        }
        if (!in_.shopPrices.empty()) {
            const size_t n = std::min(in_.shopPrices.size(), in_.weaponPrices.size());
            if (in_.shopPrices.size() != in_.weaponPrices.size())
                problem("the game data's shop lists " + std::to_string(in_.shopPrices.size()) +
                        " weapons, the weapon list " + std::to_string(in_.weaponPrices.size()));
            for (size_t w = 0; w < n; ++w)
                if (in_.shopPrices[w] != in_.weaponPrices[w])
                    problem("weapon " + std::to_string(w) + " costs " + std::to_string(in_.weaponPrices[w]) +
                            " in the weapon list but " + std::to_string(in_.shopPrices[w]) +
                            " in the game data's shop");
        }
    }

    void problem(std::string p) { plan_.problems.push_back(std::move(p)); }

    // Held by reference, so the input must outlive the planner.
    const PlanInput& in_;
    EconomyPlan plan_;
    int coins_ = 0;
    int equipped_ = 0;
    std::vector<bool> owned_;
    std::vector<size_t> won_;
    bool walkthroughDone_ = false;
    // Bought since the last pushed step and not yet attached to one.
    std::vector<PlanPurchase> pending_;
    int pendingUpgrade_ = 0;
};

}  // namespace

EconomyPlan planCampaign(const PlanInput& in) { return Planner(in).run(); }

std::string describePlan(const EconomyPlan& plan) {
    // Levels as "chapter:level", the way designers name them.
    auto name = [&](int global) -> std::string {
        // The plan holds no level list, so labels come from the steps played. An index no step
        // has, such as -1, becomes "none".
        for (const PlanStep& s : plan.steps)
            if (s.global == global) return std::to_string(s.chapter) + ":" + std::to_string(s.level);
        return "none";
    };
    std::string out;
    char buf[256];
    for (const PlanWeapon& w : plan.weapons) {
        if (w.bought < 0)
            std::snprintf(buf, sizeof buf, "weapon %d (%d coins): never bought\n", w.weapon, w.price);
        else
            std::snprintf(buf, sizeof buf,
                          "weapon %d (%d coins): affordable after level %s, bought for level %s, first needed at "
                          "level %s\n",
                          w.weapon, w.price, name(w.affordableAfter).c_str(), name(w.bought).c_str(),
                          name(w.firstRequired).c_str());
        out += buf;
    }
    // Replays are steps too: 12 levels with 2 replays print as 14 missions.
    const int missions = static_cast<int>(plan.steps.size());
    std::snprintf(buf, sizeof buf, "plan: %d missions, %d replays, %d videos, %d coins at the end\n", missions,
                  plan.replays, plan.videos, plan.endCoins);
    out += buf;
    // Built as strings, so long problem texts are not cut at the size of `buf`.
    for (const std::string& p : plan.problems) out += "problem: " + p + "\n";
    return out;
}

}  // namespace Sniper
