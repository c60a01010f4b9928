#include "app/CampaignPlan.hpp"

#include "economy/Constants.hpp"
#include "economy/WeaponList.hpp"
#include "mission/LevelData.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Resources.hpp"
#include "setpieces/Level3SpecialWeaponSelection.hpp"

namespace longshot {

namespace {

constexpr const char* kMenuSystems = "scenes/parts/MenuSystems";

// The first "DailyBonus" component anywhere in a scene file.
platform::json::Value findComponent(const platform::json::Value& v, const std::string& type) {
    if (v.isObject()) {
        if (v["type"].asString() == type) return v;
        for (const std::string& k : v.keys())
            if (auto found = findComponent(v[k], type)) return found;
    } else if (v.isArray()) {
        for (size_t i = 0; i < v.size(); ++i)
            if (auto found = findComponent(v[i], type)) return found;
    }
    return {};
}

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

bool campaignPlanInput(Sniper::PlanInput& in, std::string& error) {
    in = {};
    auto catalogue = LevelData::load(error);
    if (!catalogue) return false;
    auto weapons = Sniper::WeaponList::load(error);
    if (!weapons) return false;
    if (!firstDailyBonus(in.firstDailyBonus, error)) return false;

    for (int c = 0; c < catalogue->chapterCount(); ++c) {
        const auto& levels = catalogue->chapters[static_cast<size_t>(c)].levels;
        for (int l = 0; l < static_cast<int>(levels.size()); ++l) {
            const Level& lv = levels[static_cast<size_t>(l)];
            in.levels.push_back({c, l, lv.rewardCoins, lv.requiredGun});
        }
    }
    for (const Sniper::WeaponData& w : weapons->weapons) in.weaponPrices.push_back(w.unlockPrice);
    in.startCoins = Sniper::Constants::kFreshInstallCoins;
    // The walkthrough taps the upgrade types in turn and buys the last one shown, the scope.
    if (!weapons->weapons.empty() && !weapons->weapons[0].scopeUpgrades.empty())
        in.walkthroughUpgradeCost = weapons->weapons[0].scopeUpgrades[0].upgradeCost;
    in.specialStepAfterLevel = kSpecialStepAfterLevel;
    in.specialWeapon = Level3SpecialWeaponSelection::kSpecialWeapon;

    using Template = SingleSceneTemplate::EconomyManager;
    if (!Template::loadGameEconomyFromText(platform::Resources::loadText(Template::kResourceName).value_or(""),
                                           "content/data/GameData.json")) {
        error = Template::lastError();
        return false;
    }
    in.recommendedWeapons = Template::recommendedWeaponArr;
    for (const auto& model : Template::weaponsEconomyModels)
        in.shopPrices.push_back(model.weaponAtributes.empty() ? 0 : model.weaponAtributes[0].price);
    return true;
}

}  // namespace longshot
