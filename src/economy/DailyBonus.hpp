#pragma once
// The daily bonus: a row of day buttons of which only today's can be pressed. Collecting grants
// coins or a weapon with all its upgrades; a missed day starts the cycle again.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/services/WallClock.hpp"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace Sniper {

enum class BonusType { Cash = 0, WeaponUnlock = 1 };
const std::vector<std::pair<const char*, BonusType>>& enumNames(BonusType);

// What the offer rules decide at a start.
struct BonusOffer {
    enum class Kind { None, Offer, Restart };
    Kind kind = Kind::None;
    int day = -1;  // the day offered (Offer, and day 0 after a Restart)
};

struct DailyBonusRules {
    static constexpr int64_t kSecondsPerDay = 86'400;
    // `gate` is "DAILY_BONUS_DONT_SHOW_AGAIN" == 1; `last` the decoded last collection (absent
    // when never collected, after a finished cycle, or when the stored text is unreadable);
    // `storedDay` "DAILY_BONUS_NUMBER_"; `usable(day)` whether that day can be granted (a weapon
    // day naming a weapon the list does not have cannot).
    // A start one whole day after the last collection offers the stored day, two or more days
    // later restarts the cycle, the same day (or a clock set back) offers nothing. A stored day
    // past the list, or one that cannot be granted, offers day 0 instead.
    static BonusOffer decide(bool gate, const std::optional<platform::WallTime>& last, int storedDay, int dayCount,
                             const std::function<bool(int)>& usable, const platform::WallTime& now);
};

class DailyBonus : public platform::Behaviour {
public:
    struct Bonus {
        BonusType bonusType = BonusType::Cash;
        int integer = 0;  // coins, or the weapon index
        platform::Ref<platform::Text> bonusAmountText;
        platform::Ref<platform::Button> bonusButton;

        static void describe(platform::TypeBuilder<Bonus>& t);
    };

    platform::Ref<platform::GameObject> dailyBonusUIObject;
    std::vector<Bonus> dailyBonuses;
    int currentBonus = -1;

    static void describe(platform::TypeBuilder<DailyBonus>& t);

    // The day on offer now, or -1 (nothing offered, or already collected).
    int offeredDay() const { return offered_ ? currentBonus : -1; }

    void SetupBonus(int bonusNumber);
    void ArrangeCurrentBonus();
    void PrepareAllBonuses();
    void ResetDailyBonus();
    // Collects `bonusID` if it is the day on offer; any other press does nothing.
    void GiveBonus(int bonusID);
    // Whether a day can be granted (a weapon day needs a weapon of the list).
    bool dayUsable(int day) const;

    void start() override;
    void onDisable() override;

private:
    platform::Routine offerSequence();
    void offer();
    bool offered_ = false;
};

}  // namespace Sniper
