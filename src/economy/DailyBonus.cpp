/*
 * Offers one day of a reward cycle about a second after the component starts and pays it out when
 * its button is pressed. offer() reads the saved date and day, DailyBonusRules::decide() turns
 * them into nothing, a day or a restart, and SetupBonus() or ResetDailyBonus() acts on the answer.
 * offered_ and currentBonus link the offer to GiveBonus(), which accepts only that day and then
 * writes the settings that the next offer starts from.
 */
#include "economy/DailyBonus.hpp"

#include "audio/SniperSoundManager.hpp"
#include "economy/Constants.hpp"
#include "economy/EconomyManager.hpp"
#include "economy/WeaponList.hpp"
#include "economy/WeaponStore.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;

namespace Sniper {

// The unnamed parameter only selects the overload by enum type. The table is a function-local
// static, so the returned reference stays valid after the call.
const std::vector<std::pair<const char*, BonusType>>& enumNames(BonusType) {
    static const std::vector<std::pair<const char*, BonusType>> n{{"Cash", BonusType::Cash},
                                                                  {"WeaponUnlock", BonusType::WeaponUnlock}};
    return n;
}

BonusOffer DailyBonusRules::decide(bool gate, const std::optional<WallTime>& last, int storedDay, int dayCount,
                                   const std::function<bool(int)>& usable, const WallTime& now) {
    // An empty list ends here, so offerDay below can fall back on day 0 knowing that it exists.
    if (!gate || dayCount <= 0) return {};
    auto offerDay = [&](int day) {
        // With 7 days, a stored 7 or -1 becomes 0. An empty usable function is skipped, because
        // calling it would throw.
        if (day < 0 || day >= dayCount || (usable && !usable(day))) day = 0;
        return BonusOffer{BonusOffer::Kind::Offer, day};
    };
    if (!last) return offerDay(0);
    // 47 hours give 1 and offer the stored day; 48 hours give 2 and restart. 23 hours, or a clock
    // set back, give 0 or less and fall through to no offer.
    const int64_t days = (now.ticks - last->ticks) / WallClock::kTicksPerDay;  // whole days, towards zero
    if (days == 1) return offerDay(storedDay);
    if (days > 1) return BonusOffer{BonusOffer::Kind::Restart, 0};
    return {};
}

void DailyBonus::Bonus::describe(TypeBuilder<Bonus>& t) {
    t.LS_FIELD(bonusType).LS_FIELD(integer).LS_FIELD(bonusAmountText).LS_FIELD(bonusButton);
}

void DailyBonus::describe(TypeBuilder<DailyBonus>& t) {
    t.LS_FIELD(dailyBonusUIObject)
        .LS_FIELD(dailyBonuses)
        .method("GiveBonus", &DailyBonus::GiveBonus)
        .method("SetupBonus", &DailyBonus::SetupBonus)
        .method("ResetDailyBonus", &DailyBonus::ResetDailyBonus);
}

void DailyBonus::start() { startRoutine(offerSequence()); }

// Disabling withdraws the open offer, so GiveBonus() refuses presses until SetupBonus() runs
// again.
void DailyBonus::onDisable() { offered_ = false; }

Routine DailyBonus::offerSequence() {
    co_await seconds(1.0f);
    PrepareAllBonuses();
    offer();
}

// A weapon day is refused when there is no weapon list or its index is not in it; decide() then
// replaces it with day 0.
bool DailyBonus::dayUsable(int day) const {
    if (day < 0 || day >= static_cast<int>(dailyBonuses.size())) return false;
    const Bonus& b = dailyBonuses[static_cast<size_t>(day)];
    if (b.bonusType == BonusType::Cash) return true;
    const WeaponList* list = WeaponList::Instance();
    return list && list->at(b.integer) != nullptr;
}

void DailyBonus::offer() {
    // Measured now, when the offer is made: the energy timer's measurement may not exist yet.
    const WallTime now = WallClock::localNow();
    std::optional<WallTime> last;
    // A missing key and unreadable text both leave last empty, which decide() answers with day 0.
    // The separate key test keeps a first run from logging the warning.
    if (StoredSettings::hasKey(Constants::DAILY_BONUS_LAST_TIME)) {
        last = WallClock::fromStoredText(Constants::GetDailyBonusLastTime());
        if (!last) Log::warning("daily bonus: the stored time of the last bonus is unreadable; offering day 1");
    }
    const int count = static_cast<int>(dailyBonuses.size());
    const int stored = Constants::GetDailyBonusNumber();
    // This only logs; decide() makes the actual fallback to day 0. Without a last collection the
    // stored day is not used, so nothing is logged.
    if (stored < 0 || stored >= count)
        if (last && count > 0)
            Log::warning("daily bonus: stored day " + std::to_string(stored) + " is not in the list; offering day 1");
    auto usable = [this](int day) { return dayUsable(day); };
    const BonusOffer o =
        DailyBonusRules::decide(Constants::GetDailyBonusDontShowAgain() == 1, last, stored, count, usable, now);
    switch (o.kind) {
        case BonusOffer::Kind::None:
            break;
        case BonusOffer::Kind::Offer:
            SetupBonus(o.day);
            break;
        case BonusOffer::Kind::Restart:
            ResetDailyBonus();
            break;
    }
}

void DailyBonus::SetupBonus(int bonusNumber) {
    if (bonusNumber < 0 || bonusNumber >= static_cast<int>(dailyBonuses.size())) return;
    currentBonus = bonusNumber;
    offered_ = true;
    if (dailyBonusUIObject) dailyBonusUIObject->setActive(true);
    ArrangeCurrentBonus();
    Log::info("daily bonus: day " + std::to_string(bonusNumber + 1) + " of " + std::to_string(dailyBonuses.size()) +
              " offered");
}

// While currentBonus is still -1 no index matches, so every button is disabled and dimmed.
void DailyBonus::ArrangeCurrentBonus() {
    for (size_t i = 0; i < dailyBonuses.size(); ++i) {
        Button* button = dailyBonuses[i].bonusButton.get();
        if (!button) continue;
        const bool today = static_cast<int>(i) == currentBonus;
        button->setInteractable(today);
        const Color c{1.0f, 1.0f, 1.0f, today ? 1.0f : 0.67f};
        for (Image* image : button->gameObject().getComponentsInChildren<Image>(true)) image->color = c;
    }
}

// Takes a missing amount text from the first child of the day's button. A text already set is
// kept, so the second run after a restart does not replace it.
void DailyBonus::PrepareAllBonuses() {
    for (Bonus& b : dailyBonuses) {
        if (b.bonusAmountText || !b.bonusButton) continue;
        Transform& t = b.bonusButton->transform();
        if (t.childCount() > 0)
            if (auto* text = t.child(0)->gameObject().getComponent<Text>()) b.bonusAmountText = Ref<Text>(text);
    }
}

void DailyBonus::ResetDailyBonus() {
    Constants::SetDailyBonusNumber(0);
    // Removing the date is what ends the restart: the new sequence finds no last collection and
    // goes to day 0. If it stayed, offer() would decide Restart again after every wait.
    StoredSettings::deleteKey(Constants::DAILY_BONUS_LAST_TIME);
    Log::info("daily bonus: more than a day missed, the cycle starts again");
    startRoutine(offerSequence());
}

void DailyBonus::GiveBonus(int bonusID) {
    if (!offered_ || bonusID != currentBonus || bonusID < 0 || bonusID >= static_cast<int>(dailyBonuses.size())) return;
    // Cleared before paying, so a second press on the same offer returns at the check above.
    offered_ = false;
    if (auto* sm = SoundManager::instance.get()) sm->buttonClickSound();
    const Bonus& b = dailyBonuses[static_cast<size_t>(bonusID)];
    EconomyManager* economy = EconomyManager::instance.get();
    if (b.bonusType == BonusType::Cash) {
        if (economy)
            economy->AddCashAnimation(b.integer);
        else
            WeaponStore::addCoins(b.integer);
    } else if (economy) {
        economy->UnlockAllUpgrades(b.integer);
    } else if (const WeaponList* list = WeaponList::Instance()) {
        auto records = WeaponStore::recordsFor(list->weapons);
        WeaponStore::unlockAllUpgrades(records, b.integer);
    }
    if (b.bonusButton) b.bonusButton->setInteractable(false);
    Constants::SetDailyBonusDontShowAgain(0);
    Constants::SetDailyBonusLastTime(WallClock::toStoredText(WallClock::localNow()));
    // In a list of 7, collecting index 2 stores 3 as the next day. Index 6 has no successor, so
    // the date is removed and the cycle begins again at day 0, whatever day number is still
    // stored.
    if (bonusID + 1 < static_cast<int>(dailyBonuses.size()))
        Constants::SetDailyBonusNumber(bonusID + 1);
    else
        StoredSettings::deleteKey(Constants::DAILY_BONUS_LAST_TIME);
    // Comes after the grant, the date and the day number, so one save covers them together.
    StoredSettings::save();
    Log::info("daily bonus: day " + std::to_string(bonusID + 1) + " collected");
    if (dailyBonusUIObject) dailyBonusUIObject->setActive(false);
}

}  // namespace Sniper
