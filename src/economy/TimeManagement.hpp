#pragma once
// The energy meter and its refill over wall-clock time. One instance lives for the whole run: the
// first one becomes `instance` and is kept across scene loads; a later copy removes itself.
//
// On enable and on every resume it credits the time since the last save (EnergyRules), then
// counts the next bar down once a real second. Energy is stored whenever it changes; the time
// stamp and the elapsed part of the period are stored on pause, on quit and when a mission is
// launched.
#include <string>

#include "economy/EnergyRules.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/services/WallClock.hpp"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace Sniper {

class TimeManagement : public platform::Behaviour {
public:
    static inline platform::Ref<TimeManagement> instance;

    int PowerRefillTime = 2;   // minutes per bar
    int levelPlayingCost = 1;  // bars a mission costs
    bool EnableDailyBonus = false;

    // Where the meter shows when no main-menu economy is there to show it (test scenes, HUDs).
    platform::Ref<platform::Image> userPowerFiller;
    platform::Ref<platform::Text> userPowerBatteryText;
    platform::Ref<platform::Text> powerTimerText;

    // The last measurement.
    platform::WallTime currentDate, oldDate;
    double timeDifference = 0.0;       // seconds since the energy stamp (0 when it is absent)
    double bonusTimeDifference = 0.0;  // seconds since the last daily bonus (0 when absent)

    // The countdown as shown, read from `energy().secondsLeft`.
    int minutes = 0;
    int seconds = 0;
    int totalSeconds = 0;  // elapsed part of the period at the last save
    int currentUserPower = 8;
    int maxUserPower = 8;

    // Raised whenever the bars or the countdown change (the menu's meter, logs).
    static inline platform::Event<const EnergyState&> onEnergyChanged;

    static void describe(platform::TypeBuilder<TimeManagement>& t);

    const EnergyState& energy() const { return energy_; }

    void RefreshData();
    void AddUserPowerBars(int barsToAdd, bool resetTimer);
    void GetTheTimeDifference();
    void CalculateSeconds();
    void RefreshTimeData();
    void SetPreferences();
    // Takes the mission's cost and stores the new energy at once. False (nothing taken) when
    // there is not enough energy.
    bool SpendLevelPlayingCost();
    bool IsFull() const { return energy_.full(); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

private:
    platform::Routine refill();
    void saveEnergy();
    void show();
    void setState(const EnergyState& s);

    EnergyState energy_;
    int savedElapsed_ = 0;
    int64_t away_ = 0;
    bool duplicate_ = false;
    bool measured_ = false;
};

// The separate energy fraction: full again after ten minutes or an hour away.
class UserPowerSystem : public platform::Behaviour {
public:
    static inline platform::Ref<UserPowerSystem> instance;

    float secondsToAddBar = 60.0f;
    float seconds = 0.0f;
    platform::WallTime oldDate, currentDate;
    platform::Ref<platform::Image> userPowerFiller;

    static void describe(platform::TypeBuilder<UserPowerSystem>& t);

    float userPower() const { return userPower_; }
    void setUserPower(float value);  // stored in "USER_POWER" at once
    bool IsFull() const { return userPower_ >= 1.0f; }
    // Whether the time away refills the fraction: ten whole minutes or more than that.
    static bool refillsAfter(int64_t secondsAway);

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

private:
    platform::Routine checkTimeAway();
    float userPower_ = 1.0f;
    int64_t away_ = 0;
    bool duplicate_ = false;
};

}  // namespace Sniper
