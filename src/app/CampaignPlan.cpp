/*
 * Collects the economy plan's input from the content files and turns a finished plan back into
 * report rows. campaignPlanInput clears the caller's input, then reads the catalogue, the weapon
 * list, the daily bonus and the game data in that order, stopping at the first failure with its
 * message in error. planRows must get the same input the plan was made from, because a plan step
 * refers to its level by a position in that input's level list.
 */
#include "app/CampaignPlan.hpp"

#include "economy/Constants.hpp"
#include "economy/WeaponList.hpp"
#include "mission/LevelData.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Resources.hpp"
#include "setpieces/Level3WeaponSelection.hpp"

namespace longshot {

namespace {

constexpr const char* kMenuSystems = "scenes/parts/MenuSystems";

// The first "DailyBonus" component anywhere in a scene file.
platform::json::Value findComponent(const platform::json::Value& v, const std::string& type) {
    if (v.isObject()) {
        // The object itself is tested before its children, so an outer match wins over one nested
        // inside it.
        if (v["type"].asString() == type) return v;
        for (const std::string& k : v.keys())
            if (auto found = findComponent(v[k], type)) return found;
    } else if (v.isArray()) {
        for (size_t i = 0; i < v.size(); ++i)
            if (auto found = findComponent(v[i], type)) return found;
    }
    // Scalars and exhausted branches end here; the recursion relies on an empty value testing
    // false.
    return {};
}

// Fails when the menu file is missing or does not parse. A first day of another type is still a
// success, with coins left at 0.
bool firstDailyBonus(int& coins, std::string& error) {
    coins = 0;
    const auto text = platform::Resources::loadText(kMenuSystems);
    if (!text) {
        error = std::string("content/") + kMenuSystems + ".json is missing";
        return false;
    }
    platform::json::Document doc;
    platform::json::ParseError parseError;
    if (!platform::json::Document::parse(*text, doc, parseError)) {
        error = std::string("content/") + kMenuSystems + ".json: " + parseError.message;
        return false;
    }
    const auto bonus = findComponent(doc.root(), "DailyBonus");
    const auto day = bonus["dailyBonuses"][size_t{0}];
    // A weapon on the first day pays no coins; the plan then simply starts without them.
    if (day["bonusType"].asString() == "Cash") coins = static_cast<int>(day["integer"].asInt(0));
    return true;
}

}  // namespace

// After a false return the input must not be used: when the game data fails, for instance, the
// levels and weapon prices are already filled in.
bool campaignPlanInput(Sniper::PlanInput& in, std::string& error) {
    in = {};
    auto catalogue = LevelData::load(error);
    if (!catalogue) return false;
    auto weapons = Sniper::WeaponList::load(error);
    if (!weapons) return false;
    if (!firstDailyBonus(in.firstDailyBonus, error)) return false;

    // The push order defines the global level index: with six levels in chapter 0, level 0 of
    // chapter 1 lands at index 6. planRows looks names up by that index.
    for (int c = 0; c < catalogue->chapterCount(); ++c) {
        const auto& levels = catalogue->chapters[static_cast<size_t>(c)].levels;
        for (int l = 0; l < static_cast<int>(levels.size()); ++l) {
            const Level& lv = levels[static_cast<size_t>(l)];
            in.levels.push_back({c, l, lv.rewardCoins, lv.requiredGun, lv.name});
        }
    }
    for (const Sniper::WeaponData& w : weapons->weapons) in.weaponPrices.push_back(w.unlockPrice);
    in.startCoins = Sniper::Constants::kFreshInstallCoins;
    // The walkthrough taps the upgrade types in turn and buys the last one shown, the scope.
    if (!weapons->weapons.empty() && !weapons->weapons[0].scopeUpgrades.empty())
        in.walkthroughUpgradeCost = weapons->weapons[0].scopeUpgrades[0].upgradeCost;
    in.specialStepAfterLevel = kSpecialStepAfterLevel;
    in.specialWeapon = Level3SpecialWeaponSelection::kSecondRifle;

    using Template = SingleSceneTemplate::EconomyManager;
    // A file that cannot be read reaches the loader as empty text, so any complaint about it comes
    // from lastError.
    if (!Template::loadGameEconomyFromText(platform::Resources::loadText(Template::kResourceName).value_or(""),
                                           "content/data/GameData.json")) {
        error = Template::lastError();
        return false;
    }
    // These tables are static members of the template class, filled by the load above, so they can
    // be read only after it.
    in.recommendedWeapons = Template::recommendedWeaponArr;
    // A model without attributes still adds a 0, which keeps shopPrices in step with the model
    // indices.
    for (const auto& model : Template::weaponsEconomyModels)
        in.shopPrices.push_back(model.weaponAtributes.empty() ? 0 : model.weaponAtributes[0].price);
    return true;
}

std::vector<BalanceRow> planRows(const Sniper::PlanInput& in, const Sniper::EconomyPlan& plan) {
    std::vector<BalanceRow> rows;
    for (const Sniper::PlanStep& s : plan.steps) {
        BalanceRow r;
        r.chapter = s.chapter;
        r.level = s.level;
        // A step whose index lies outside the level list still gets a row, with the default name
        // and gun.
        if (s.global >= 0 && s.global < static_cast<int>(in.levels.size())) {
            r.name = in.levels[static_cast<size_t>(s.global)].name;
            r.requiredGun = in.levels[static_cast<size_t>(s.global)].requiredGun;
        }
        r.result = "planned";
        r.replay = s.replay;
        r.coinsBefore = s.coinsBefore;
        r.coinsAfter = s.coinsAfter;
        if (s.upgradeSpent > 0) r.purchases.push_back("an upgrade (" + std::to_string(s.upgradeSpent) + ")");
        for (const Sniper::PlanPurchase& p : s.purchases)
            r.purchases.push_back("weapon " + std::to_string(p.weapon) + " (" + std::to_string(p.price) + ")");
        rows.push_back(std::move(r));
    }
    int replays = 0;
    // Each row holds the running total up to and including itself: replay flags no, yes, yes, no
    // give 0, 1, 2, 2.
    for (BalanceRow& r : rows) r.replays = replays += r.replay ? 1 : 0;
    return rows;
}

}  // namespace longshot
