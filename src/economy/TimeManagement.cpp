/*
 * Runs the energy meter of the live game and stores it with the time it was saved. A coroutine
 * first credits the time away, then ticks once a second; each new state goes through one setter
 * that updates the public fields, the store and the display. Measuring the time away has to come
 * before any save, because saving replaces the stamp it is measured from. A second, simpler
 * component holds a power fraction and refills it after a long enough absence. Both keep a single
 * instance, and a later copy marks itself as a duplicate and asks to be destroyed.
 */
#include "economy/TimeManagement.hpp"

#include <algorithm>

#include "economy/Constants.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;

namespace Sniper {

namespace {
// A key that was not written is normal and stays silent, while unreadable text is logged. Both
// return no stamp, which counts as no time away.
std::optional<WallTime> storedStamp(const std::string& key) {
    if (!StoredSettings::hasKey(key)) return std::nullopt;
    auto t = WallClock::fromStoredText(StoredSettings::getString(key, ""));
    if (!t) Log::warning("energy: the stored time in " + key + " is unreadable; counting no time away");
    return t;
}
}  // namespace

void TimeManagement::describe(TypeBuilder<TimeManagement>& t) {
    t.LS_FIELD(PowerRefillTime)
        .LS_FIELD(levelPlayingCost)
        .LS_FIELD(EnableDailyBonus)
        .LS_FIELD(userPowerFiller)
        .LS_FIELD(userPowerBatteryText)
        .LS_FIELD(powerTimerText)
        .method("RefreshData", &TimeManagement::RefreshData)
        .method("SetPreferences", &TimeManagement::SetPreferences)
        .method("CalculateSeconds", &TimeManagement::CalculateSeconds)
        .method("RefreshTimeData", &TimeManagement::RefreshTimeData)
        .methodRaw("SpendLevelPlayingCost", [](TimeManagement& tm, const Arg&) { tm.SpendLevelPlayingCost(); });
}

void TimeManagement::awake() {
    if (instance && instance.get() != this) {
        // The flag keeps this copy's other callbacks from starting a second countdown or
        // overwriting the stored energy before it is gone.
        duplicate_ = true;
        Log::debug("TimeManagement: one already runs; this copy removes itself");
        Engine::current().destroy(gameObject());
        return;
    }
    instance = Ref<TimeManagement>(this);
    SceneManager::dontDestroyOnLoad(gameObject());
}

void TimeManagement::onDestroy() {
    // A duplicate being destroyed must not clear the reference to the running instance.
    if (instance.get() == this) instance = nullptr;
}

void TimeManagement::onEnable() {
    if (duplicate_) return;
    oldDate = WallClock::localNow();
    RefreshData();
    startRoutine(refill());
}

void TimeManagement::onDisable() {}

void TimeManagement::RefreshData() {
    maxUserPower = std::max(1, Constants::GetMaxUserPower());
    currentUserPower = std::max(0, Constants::GetUserPower());
    energy_.bars = currentUserPower;
    energy_.maxBars = maxUserPower;
    // A countdown that still fits is kept, so reloading the bars does not restart the current
    // period. Only a value outside 1..period is replaced.
    if (energy_.secondsLeft <= 0 || energy_.secondsLeft > EnergyRules::periodSeconds(PowerRefillTime))
        energy_.secondsLeft = EnergyRules::periodSeconds(PowerRefillTime);
    show();
}

void TimeManagement::setState(const EnergyState& s) {
    // Compared before `energy_` is overwritten, so that the store is written when a bar changes
    // and not on every second's tick.
    const bool barsChanged = s.bars != energy_.bars;
    energy_ = s;
    currentUserPower = s.bars;
    maxUserPower = s.maxBars;
    minutes = s.full() ? 0 : s.secondsLeft / 60;
    seconds = s.full() ? 0 : s.secondsLeft % 60;
    if (barsChanged) Constants::SetUserPower(currentUserPower);
    show();
}

void TimeManagement::show() {
    if (userPowerFiller)
        userPowerFiller->fillAmount =
            static_cast<float>(energy_.bars) / static_cast<float>(std::max(1, energy_.maxBars));
    if (userPowerBatteryText) userPowerBatteryText->setText(std::to_string(energy_.bars));
    if (powerTimerText) powerTimerText->setText(EnergyRules::countdownText(energy_));
    // Raised on each redraw, so subscribers also hear about plain countdown ticks and repeated
    // states.
    if (onEnergyChanged.hasSubscribers()) onEnergyChanged.raise(energy_);
}

void TimeManagement::AddUserPowerBars(int barsToAdd, bool /*resetTimer*/) {
    EnergyState s = energy_;
    s.bars = currentUserPower;  // the menu may have changed it
    setState(EnergyRules::addBars(s, barsToAdd, PowerRefillTime));
    // `setState` compares with `energy_`, not with the public field. If `energy_` has 5 bars, the
    // menu lowered the field to 4 and one is added, the result is 5 again and `setState` stores
    // nothing; this line does.
    Constants::SetUserPower(currentUserPower);
}

void TimeManagement::GetTheTimeDifference() {
    currentDate = WallClock::localNow();
    const auto energyStamp = storedStamp(Constants::SAVED_TIME);
    // Without a stamp the difference is taken from now to now and comes out as zero.
    oldDate = energyStamp.value_or(currentDate);
    away_ = EnergyRules::secondsAway(energyStamp, currentDate);
    timeDifference = currentDate.secondsSince(oldDate);
    const auto bonusStamp = WallClock::fromStoredText(Constants::GetDailyBonusLastTime());
    bonusTimeDifference = bonusStamp ? currentDate.secondsSince(*bonusStamp) : 0.0;
    measured_ = true;
}

// Takes both halves of the credit, the time away and the seconds elapsed at the last save. It must
// run before `saveEnergy`, which overwrites both.
void TimeManagement::CalculateSeconds() {
    GetTheTimeDifference();
    savedElapsed_ = Constants::GetUserPowerSeconds();
}

void TimeManagement::RefreshTimeData() {
    // Measures only if that has not happened yet. To credit a new absence, call `CalculateSeconds`
    // first, as `refill` and the return from a pause do; otherwise `away_` is still 0 from the
    // last credit.
    if (!measured_) CalculateSeconds();
    const EnergyState before = energy_;
    const EnergyState s = EnergyRules::credit(Constants::GetUserPower(), Constants::GetMaxUserPower(), savedElapsed_,
                                              away_, PowerRefillTime);
    // Credited once: the next credit starts from what is stored after this one.
    away_ = 0;
    savedElapsed_ = EnergyRules::elapsedToSave(s, PowerRefillTime);
    setState(s);
    // The credit is stored with the moment it was made, so that a crash before the next save
    // cannot credit the same time away twice.
    saveEnergy();
    if (s.bars != before.bars)
        Log::info("energy: " + std::to_string(s.bars) + "/" + std::to_string(s.maxBars) + " after time away");
}

// Stamp, bars and elapsed seconds belong together, because the next credit starts from all three.
// With a 120 s period and 90 s left, 30 is stored; 100 s later the credit gives one bar and 110 s
// to the next.
void TimeManagement::saveEnergy() {
    Constants::SetTime(WallClock::toStoredText(WallClock::localNow()));
    Constants::SetUserPower(currentUserPower);
    totalSeconds = EnergyRules::elapsedToSave(energy_, PowerRefillTime);
    Constants::SetUserPowerSeconds(totalSeconds);
}

void TimeManagement::SetPreferences() {
    // A duplicate would store its own energy over that of the running instance.
    if (duplicate_) return;
    saveEnergy();
    Constants::SetDailyBonusDontShowAgain(1);
    Constants::SetGoToNextLevel(0);
}

bool TimeManagement::SpendLevelPlayingCost() {
    EnergyState s = energy_;
    // The public field is the current count, since other code may have changed it after the last
    // `setState`.
    s.bars = currentUserPower;
    const auto after = EnergyRules::spend(s, levelPlayingCost, PowerRefillTime);
    // When the bars don't cover the cost, neither the state nor the store has been touched.
    if (!after) return false;
    setState(*after);
    // Stored at once with the moment the new period started: a crash in the mission must not give
    // the energy back.
    saveEnergy();
    StoredSettings::save();
    Log::info("energy: " + std::to_string(currentUserPower) + "/" + std::to_string(maxUserPower) +
              " after a mission's cost");
    return true;
}

void TimeManagement::onApplicationPause(bool paused) {
    if (duplicate_) return;
    if (paused) {
        oldDate = WallClock::localNow();
        SetPreferences();
    } else {
        // Measured afresh on each return, against the stamp that going into the pause stored.
        CalculateSeconds();
        RefreshTimeData();
    }
}

void TimeManagement::onApplicationQuit() {
    SetPreferences();
    Log::info("energy: " + std::to_string(currentUserPower) + "/" + std::to_string(maxUserPower) + ", next bar in " +
              EnergyRules::countdownText(energy_));
}

Routine TimeManagement::refill() {
    co_await realSeconds(1.0f);
    CalculateSeconds();
    RefreshTimeData();
    for (;;) {
        // The loop keeps polling while the meter is full instead of ending, so the countdown
        // starts again once bars are spent. Either count being full is enough, as the public field
        // can differ from `energy_`.
        if (energy_.full() || currentUserPower >= maxUserPower) {
            if (powerTimerText) powerTimerText->setText("00:00");
            co_await nextFrame();
            continue;
        }
        show();
        co_await realSeconds(1.0f);
        // Read after the wait, so that bars added or spent during that second are not overwritten
        // by an older copy.
        EnergyState s = energy_;
        s.bars = currentUserPower;
        const EnergyState next = EnergyRules::tick(s, PowerRefillTime);
        if (next.bars != s.bars)
            Log::info("energy: a bar refilled, " + std::to_string(next.bars) + "/" + std::to_string(next.maxBars));
        setState(next);
    }
}

// --- UserPowerSystem ------------------------------------------------------------------------------

void UserPowerSystem::describe(TypeBuilder<UserPowerSystem>& t) {
    t.LS_FIELD(secondsToAddBar).LS_FIELD(userPowerFiller);
}

// Whole minutes are compared: 659 s gives 10 and does not refill, 660 s gives 11 and does.
bool UserPowerSystem::refillsAfter(int64_t secondsAway) { return secondsAway >= 3600 || secondsAway / 60 > 10; }

void UserPowerSystem::awake() {
    if (instance && instance.get() != this) {
        duplicate_ = true;
        Log::debug("UserPowerSystem: one already exists; this copy removes itself");
        // Removes only this component; `TimeManagement` destroys its whole game object in the same
        // case.
        Engine::current().destroy(*this);
        return;
    }
    instance = Ref<UserPowerSystem>(this);
}

void UserPowerSystem::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void UserPowerSystem::start() {
    if (duplicate_) return;
    const float stored = StoredSettings::getFloat("USER_POWER", 1.0f);
    // A stored value outside 0..1 is limited for use here but not written back.
    userPower_ = std::clamp(stored, 0.0f, 1.0f);
    if (userPowerFiller) userPowerFiller->fillAmount = userPower_;
}

// Limits the value first, so the store, the field and the filler all get the same number within
// 0..1.
void UserPowerSystem::setUserPower(float value) {
    userPower_ = std::clamp(value, 0.0f, 1.0f);
    StoredSettings::setFloat("USER_POWER", userPower_);
    if (userPowerFiller) userPowerFiller->fillAmount = userPower_;
}

void UserPowerSystem::onEnable() {
    if (duplicate_) return;
    // The stamp is read now: the energy timer stores a fresh one when it credits the time away.
    currentDate = WallClock::localNow();
    const auto stamp = storedStamp(Constants::SAVED_TIME);
    oldDate = stamp.value_or(currentDate);
    away_ = EnergyRules::secondsAway(stamp, currentDate);
    startRoutine(checkTimeAway());
}

Routine UserPowerSystem::checkTimeAway() {
    co_await realSeconds(1.0f);
    // Uses the time measured in `onEnable`, because the stored stamp may have been replaced during
    // the wait.
    if (refillsAfter(away_)) setUserPower(1.0f);
}

void UserPowerSystem::onApplicationPause(bool paused) {
    // Only the stamp is written, and only on going into the pause; the fraction itself was stored
    // when it was set.
    if (paused && !duplicate_) Constants::SetTime(WallClock::toStoredText(WallClock::localNow()));
}

}  // namespace Sniper
