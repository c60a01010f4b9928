/*
 * Keeps the player's progress, weapons, energy and settings as single named values in
 * StoredSettings, each getter supplying the default for a value not yet stored. Names are built
 * from a prefix and indices, so a getter and its setter must build them the same way. The current
 * chapter and level can be diverted to memory for one run, leaving the saved choice alone.
 * SetFirstTimePreferences seeds the weapon values that the weapon getters read, and applies the
 * stored quality on each call.
 */
#include "economy/Constants.hpp"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "economy/WeaponData.hpp"
#include "economy/WeaponList.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/Device.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "util/Saturating.hpp"

using platform::StoredSettings;

namespace Sniper {

namespace {

std::string num(int n) { return std::to_string(n); }
std::string key(const std::string& prefix, int a) { return prefix + num(a); }
// The underscore keeps the indices apart: without it, (1, 23) and (12, 3) would both end in 123.
std::string key(const std::string& prefix, int a, int b) { return prefix + num(a) + "_" + num(b); }
std::string key(const std::string& prefix, int a, int b, int c) {
    return prefix + num(a) + "_" + num(b) + "_" + num(c);
}
// The accessors that put a further "_" after a prefix ending in one.
std::string cardKey(const std::string& prefix, int c) { return prefix + "_" + num(c); }
// With a prefix "P_", chapter 2 and level 5 give "P__2_5", while key() would give "P_2_5", a
// different entry. Swapping one helper for the other would lose sight of values already saved.
std::string cardKey(const std::string& prefix, int c, int l) { return prefix + "_" + num(c) + "_" + num(l); }

int getInt(const std::string& k, int fallback) { return StoredSettings::getInt(k, fallback); }
void setInt(const std::string& k, int v) { StoredSettings::setInt(k, v); }

}  // namespace

int Constants::PointsToNextLevel(int userLevel) {
    const int last = static_cast<int>(USER_POINTS_PER_LEVEL_ARRAY.size()) - 1;
    // Levels count from 1, so level 1 reads entry 0. Levels below 1 use the first entry and levels
    // past the table keep using the last, so there is always a threshold.
    int i = userLevel - 1;
    if (i < 0) i = 0;
    if (i > last) i = last;
    return USER_POINTS_PER_LEVEL_ARRAY[static_cast<size_t>(i)];
}

// --- Economy and modes --------------------------------------------------------------------------

void Constants::SetCoins(int coins) { setInt(CURRENT_COINS, coins); }
int Constants::GetCoins() { return getInt(CURRENT_COINS, kFreshInstallCoins); }
void Constants::SetFirstTime() { setInt(FIRST_TIME, 1); }
// The stored flag has the opposite sense: 1 means the first run is over, and nothing stored means
// it is still to come.
bool Constants::GetFirstTime() { return getInt(FIRST_TIME, 0) == 0; }
void Constants::SetTutorialMode(int value) { setInt(TUTORIAL_TIME, value); }
// On until something other than 1 is stored, whereas the weapon tutorial below is off until 1 is
// stored.
bool Constants::GetTutorialMode() { return getInt(TUTORIAL_TIME, 1) == 1; }
void Constants::SetWeaponTutorial(int value) { setInt(WEAPON_TUTORIAL, value); }
bool Constants::GetWeaponTutorial() { return getInt(WEAPON_TUTORIAL, 0) == 1; }
void Constants::SetTutorialseen() { setInt(TUTORIAL_SEEN, 1); }
bool Constants::GetTutorialseen() { return getInt(TUTORIAL_SEEN, 0) == 1; }
void Constants::SetQualityIndex(int value) { setInt(QUALITY, value); }
int Constants::GetQualtyIndex() { return getInt(QUALITY, 0); }
void Constants::SetWeapon(int w, int value) { setInt(key(WEAPON_NUMBER, w), value); }
// With nothing stored, weapon 0 reads as 1 and the others as 0.
int Constants::GetWeapon(int w) { return getInt(key(WEAPON_NUMBER, w), w == 0 ? 1 : 0); }

// --- User level ---------------------------------------------------------------------------------

void Constants::SetUserLevel(int level) { setInt(USER_LEVEL, level); }
int Constants::GetUserLevel() { return getInt(USER_LEVEL, 1); }
void Constants::SetUserLevelProgress(int points) { setInt(USER_LEVEL_PROGRESS, points); }
int Constants::GetUserLevelProgress() { return getInt(USER_LEVEL_PROGRESS, 0); }

// Raises the level by at most one per call and carries the remainder over. With a threshold of
// 100, progress 80 and 250 points, the total is 330: one level up and 230 left, which counts
// towards the next level at the next call, even if it already exceeds that threshold.
void Constants::AddUserPoints(int points) {
    const int progress = GetUserLevelProgress();
    const int level = GetUserLevel();
    const int threshold = PointsToNextLevel(level);
    // Saturated: a huge grant must not wrap the stored progress (or the level) negative.
    const int total = util::saturatingAdd(progress, points);
    // Reaching the threshold exactly is enough and leaves a progress of 0.
    if (total >= threshold) {
        SetUserLevel(util::saturatingAdd(level, 1));
        // Widened before the negation, which could overflow in a plain int.
        SetUserLevelProgress(util::saturatingAdd(total, -static_cast<int64_t>(threshold)));
    } else {
        SetUserLevelProgress(total);
    }
}

// --- Chapters and level cards -------------------------------------------------------------------

namespace {
// A chapter and level kept in memory only. While held is true, they stand in for the two saved
// values in both the getters and the setters.
struct HeldSelection {
    bool held = false;
    int chapter = 0;
    int level = 0;
};
// A static inside the function is built on first use, so it is ready however early a caller asks.
HeldSelection& heldSelection() {
    static HeldSelection h;
    return h;
}
}  // namespace

// Holds both values together, so a held chapter is never paired with a saved level. Calling it
// again replaces the pair.
void Constants::HoldSelectionForThisRun(int chapter, int level) {
    heldSelection() = HeldSelection{true, chapter, level};
    platform::Log::info("playing chapter " + num(chapter) + ", level " + num(level) +
                        " for this run only; the saved selection is left as it is");
}
bool Constants::SelectionHeldForThisRun() { return heldSelection().held; }
// Later reads return the saved selection again; changes made while held are dropped.
void Constants::ReleaseSelectionForThisRun() { heldSelection() = HeldSelection{}; }

// While a selection is held, the change stays in memory, so moving to another chapter does not
// touch the save. SetCurrentLevelSelected follows the same rule, and the two must stay alike or
// the pair would be split between memory and the save.
void Constants::SetCurrentChapter(int c) {
    if (heldSelection().held)
        heldSelection().chapter = c;
    else
        setInt(CURRENT_CHAPTER, c);
}
int Constants::GetCurrentChapter() {
    return heldSelection().held ? heldSelection().chapter : getInt(CURRENT_CHAPTER, 0);
}
void Constants::SetUnlockedChapters(int count) { setInt(UNLOCKED_CHAPTERS, count); }
int Constants::GetUnlockedChapters() { return getInt(UNLOCKED_CHAPTERS, 1); }
void Constants::SetNextChapter(int value) { setInt(NEXT_CHAPTER, value); }
void Constants::SetUnlockedLevels(int c, int value) { setInt(cardKey(UNLOCKED_LEVELS, c), value); }
// A count, not an index: the default of 1 means that only the first card of the chapter is open.
int Constants::GetUnlockedLevels(int c) { return getInt(cardKey(UNLOCKED_LEVELS, c), 1); }
int Constants::GetTotalLevels(int c) { return getInt(cardKey(TOTAL_LEVELS, c), 0); }
void Constants::SetLevelsInChapter(int c, int count) { setInt(key(LEVELS_IN_CHAPTER, c), count); }
// Stored apart from the value GetTotalLevels reads, and with a different default: 1 here, 0 there.
int Constants::GetLevelsInChapter(int c) { return getInt(key(LEVELS_IN_CHAPTER, c), 1); }
void Constants::SetLevelCardEarnedStars(int c, int l, int stars) {
    setInt(cardKey(LEVEL_CARD_STARS_EARNED, c, l), stars);
}
int Constants::GetLevelCardEarnedStars(int c, int l) { return getInt(cardKey(LEVEL_CARD_STARS_EARNED, c, l), 0); }
int Constants::GetChapterRequiredStars(int c) { return getInt(key(CHAPTER_REQUIRED_STARS, c), 0); }
void Constants::SetChapterReadyToUnlock(int n, int value) { setInt(key(CHAPTER_READY_TO_UNLOCK, n), value); }
// Chapter 0 is ready without anything stored; the others need a stored value.
int Constants::GetChapterReadyToUnlock(int n) { return getInt(key(CHAPTER_READY_TO_UNLOCK, n), n == 0 ? 1 : 0); }
int Constants::GetLevelCardLevelStatus(int c, int l) { return getInt(cardKey(LEVEL_CARD_LEVEL_STATUS, c, l), 0); }
int Constants::GetLevelObjectiveNumberStatus(int c, int l, int o) {
    // The objective number follows the level without a separator: chapter 1, level 2, objective 3
    // ends in "_1_23".
    return getInt(cardKey(LEVEL_CARD_OBJECTIVE_NUMBER_STATUS, c, l) + num(o), 0);
}
int Constants::GetLevelCardUserLevel(int l) { return getInt(key(LEVEL_CARD_USER_LEVEL, l), 0); }
int Constants::GetLevelCardRewardCoins(int c, int l) { return getInt(cardKey(LEVEL_CARD_REWARD_COINS, c, l), 0); }
void Constants::SetCurrentLevelSelected(int l) {
    if (heldSelection().held)
        heldSelection().level = l;
    else
        setInt(CURRENT_LEVEL_SELECTED, l);
}
int Constants::GetCurrentLevelSelected() {
    return heldSelection().held ? heldSelection().level : getInt(CURRENT_LEVEL_SELECTED, 0);
}

// --- Energy -------------------------------------------------------------------------------------

void Constants::SetTime(const std::string& text) { StoredSettings::setString(SAVED_TIME, text); }
std::string Constants::GetTime() { return StoredSettings::getString(SAVED_TIME, ""); }
void Constants::SetUserPowerSeconds(int seconds) { setInt(USER_POWER_SAVED_SECONDS, seconds); }
int Constants::GetUserPowerSeconds() { return getInt(USER_POWER_SAVED_SECONDS, 0); }
void Constants::SetUserPower(int bars) { setInt(USER_POWER, bars); }
// The same default as the maximum below, so a new player starts with full power. Change the two
// together.
int Constants::GetUserPower() { return getInt(USER_POWER, 8); }
void Constants::SetMaxUserPower(int bars) { setInt(MAX_USER_POWER, bars); }
int Constants::GetMaxUserPower() { return getInt(MAX_USER_POWER, 8); }
void Constants::SetGoToPowerDialog(int value) { setInt(GO_TO_POWER_DIALOG, value); }
int Constants::GetGoToPowerDialog() { return getInt(GO_TO_POWER_DIALOG, 0); }
void Constants::SetGoToLevelSelection(int value) { setInt(GO_TO_LEVEL_SELECTION, value); }
bool Constants::GetGoToLevelSelection() { return getInt(GO_TO_LEVEL_SELECTION, 0) == 1; }
void Constants::SetGoToNextLevel(int value) { setInt(GO_TO_NEXT_LEVEL, value); }

// --- Weapons ------------------------------------------------------------------------------------

void Constants::SetWeaponLockStatus(int first, int w, int value) { setInt(key(WEAPON_LOCK_STATUS, first, w), value); }
int Constants::GetWeaponLockStatus(int first, int w) {
    // A stored 1 means owned, as GetCurrentWeapon reads it. Weapon 0 is owned by default, which is
    // what makes it a sound fallback there.
    return getInt(key(WEAPON_LOCK_STATUS, first, w), w == 0 ? 1 : 0);
}
void Constants::SetWeaponNextUpgrade(int u, int w, int value) { setInt(key(WEAPON_NEXT_UPGRADE_INDEX, u, w), value); }
int Constants::GetWeaponNextUpgrade(int u, int w) { return getInt(key(WEAPON_NEXT_UPGRADE_INDEX, u, w), 0); }
void Constants::SetWeaponTotalUpgrades(int u, int w, int value) { setInt(key(WEAPON_TOTAL_UPGRADES, u, w), value); }
int Constants::GetWeaponTotalUpgrades(int u, int w) { return getInt(key(WEAPON_TOTAL_UPGRADES, u, w), 0); }
// Takes no value because an upgrade is only ever marked as 1 here; this pair offers no way to
// clear it.
void Constants::SetWeaponUpgradeStatus(int u, int w, int k) { setInt(key(WEAPON_UPGRADE_STATUS, u, w, k), 1); }
bool Constants::GetWeaponUpgradeStatus(int u, int w, int k) {
    return getInt(key(WEAPON_UPGRADE_STATUS, u, w, k), 0) == 1;
}
void Constants::SetWeaponDamage(int w, float v) { StoredSettings::setFloat(key(WEAPON_DAMAGE, w), v); }
// Reads 0 until SetFirstTimePreferences or a setter has written the weapon's value, as do the
// other weapon figures below.
float Constants::GetWeaponDamage(int w) { return StoredSettings::getFloat(key(WEAPON_DAMAGE, w), 0.0f); }
void Constants::SetWeaponRange(int w, float v) { StoredSettings::setFloat(key(WEAPON_RANGE, w), v); }
float Constants::GetWeaponRange(int w) { return StoredSettings::getFloat(key(WEAPON_RANGE, w), 0.0f); }
void Constants::SetWeaponStability(int w, float v) { StoredSettings::setFloat(key(WEAPON_STABILITY, w), v); }
float Constants::GetWeaponStability(int w) { return StoredSettings::getFloat(key(WEAPON_STABILITY, w), 0.0f); }
void Constants::SetWeaponMaxZoom(int w, int v) { setInt(key(WEAPON_MAX_ZOOM, w), v); }
int Constants::GetWeaponMaxZoom(int w) { return getInt(key(WEAPON_MAX_ZOOM, w), 0); }
void Constants::SetWeaponMagazine(int w, int v) { setInt(key(WEAPON_MAGAZINE, w), v); }
int Constants::GetWeaponMagazine(int w) { return getInt(key(WEAPON_MAGAZINE, w), 0); }
void Constants::SetWeaponReloadingTime(int w, float v) { StoredSettings::setFloat(key(WEAPON_RELOADING_TIME, w), v); }
float Constants::GetWeaponReloadingTime(int w) { return StoredSettings::getFloat(key(WEAPON_RELOADING_TIME, w), 0.0f); }
void Constants::SetCurrentWeapon(int w) { setInt(CURRENT_WEAPON, w); }
int Constants::GetCurrentWeapon() {
    // The stored default (1) is a weapon a fresh install does not own, and old or edited files may
    // name one that is gone: anything not owned, or not in the list, reads as the first weapon.
    const int w = getInt(CURRENT_WEAPON, 1);
    if (w < 0) return 0;
    // If there is no weapon list yet, this check is skipped and ownership alone decides.
    if (const WeaponList* list = WeaponList::Instance(); list && w >= list->count()) return 0;
    // The stored number is not corrected, so a weapon that reads as 0 now is current again once it
    // is owned.
    return GetWeaponLockStatus(0, w) == 1 ? w : 0;
}

// --- Daily bonus and sound ----------------------------------------------------------------------

void Constants::SetDailyBonusDontShowAgain(int value) { setInt(DAILY_BONUS_DONT_SHOW_AGAIN, value); }
int Constants::GetDailyBonusDontShowAgain() { return getInt(DAILY_BONUS_DONT_SHOW_AGAIN, 1); }
void Constants::SetDailyBonusNumber(int value) { setInt(DAILY_BONUS_NUMBER, value); }
int Constants::GetDailyBonusNumber() { return getInt(DAILY_BONUS_NUMBER, 0); }
void Constants::SetDailyBonusLastTime(const std::string& text) {
    StoredSettings::setString(DAILY_BONUS_LAST_TIME, text);
}
std::string Constants::GetDailyBonusLastTime() { return StoredSettings::getString(DAILY_BONUS_LAST_TIME, ""); }
void Constants::SetSoundStatus(int value) { setInt(SOUND_STATUS, value); }
int Constants::GetSoundStatus() { return getInt(SOUND_STATUS, 1); }
void Constants::SetMusicStatus(int value) { setInt(MUSIC_STATUS, value); }
int Constants::GetMusicStatus() { return getInt(MUSIC_STATUS, 1); }

// --- Stored text --------------------------------------------------------------------------------

namespace {
// Accepts text only if all of it is one number that fits N. "12x" and "1 2" give nothing rather
// than 12 or 1, and 3000000000 parses as int64_t but not as int32_t.
template <class N>
std::optional<N> parseWhole(const std::string& text) {
    // Whitespace around the number is tolerated (hand-edited files); anything else is not.
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\n' || text[b] == '\r')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\n' || text[e - 1] == '\r')) --e;
    // Nothing but whitespace. Leaving here also keeps the read of text[b] below inside the text.
    if (b == e) return std::nullopt;
    // The plus is dropped only before a digit; otherwise "+-5" would lose it and parse as -5.
    if (text[b] == '+' && b + 1 < e && text[b + 1] >= '0' && text[b + 1] <= '9') ++b;  // from_chars takes no plus sign
    N value{};
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The error code covers missing digits and values out of range; the pointer check covers
    // characters left over after the number.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}
}  // namespace

std::optional<int64_t> Constants::ParseStoredInt64(const std::string& text) { return parseWhole<int64_t>(text); }
std::optional<int32_t> Constants::ParseStoredInt(const std::string& text) { return parseWhole<int32_t>(text); }
std::optional<int64_t> Constants::GetTimeTicks() { return ParseStoredInt64(GetTime()); }
std::optional<int64_t> Constants::GetDailyBonusLastTimeTicks() { return ParseStoredInt64(GetDailyBonusLastTime()); }

// --- First run ----------------------------------------------------------------------------------

int Constants::QualityIndexForMemory(int megabytes) {
    // Both limits are inclusive: 2048 gives 0, 2049 to 3072 give 1, and anything larger gives 2.
    if (megabytes <= 2048) return 0;
    if (megabytes <= 3072) return 1;
    return 2;
}

// Seeding happens only while the first-run flag is unset. Later changes to the weapon data
// therefore do not reach an existing save, and a weapon added afterwards reads 0 until a setter
// writes it.
void Constants::SetFirstTimePreferences(const std::vector<WeaponData>& weapons) {
    if (GetFirstTime()) {
        for (size_t i = 0; i < weapons.size(); ++i) {
            // The position in the list is the weapon's number in the stored names, so reordering
            // the list would attach saved values to other weapons.
            const int w = static_cast<int>(i);
            const WeaponData& d = weapons[i];
            SetWeaponDamage(w, d.damage);
            SetWeaponRange(w, d.range);
            SetWeaponStability(w, d.stability);
            SetWeaponMaxZoom(w, d.maxZoom);
            SetWeaponMagazine(w, d.magazineSize);
            SetWeaponReloadingTime(w, d.reloadingTime);
            // The numeric value of each UpgradeID becomes part of the stored name, so renumbering
            // the enum would cut off saved counts.
            for (UpgradeID u : {UpgradeID::Ammo, UpgradeID::Body, UpgradeID::Clip, UpgradeID::Muzzle, UpgradeID::Scope})
                SetWeaponTotalUpgrades(static_cast<int>(u), w, d.upgradeCount(u));
        }
        const int memory = platform::Device::systemMemoryMB();
        const int quality = QualityIndexForMemory(memory);
        SetQualityIndex(quality);
        // Set after the seeding, so a run that ends before this point still counts as the first
        // and seeds again.
        SetFirstTime();
        platform::Log::info("First run: seeded " + std::to_string(weapons.size()) + " weapons, quality " +
                            std::to_string(quality) + " for " + std::to_string(memory) + " MB");
    }
    // Outside the first-run branch and read back from the store, so a quality chosen later is the
    // one applied on following runs.
    platform::Device::setQualityLevel(GetQualtyIndex());
}

}  // namespace Sniper
