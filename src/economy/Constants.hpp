#pragma once
// Every stored-settings key of the main game, and typed accessors over them.
//
// Each accessor builds its key and does exactly one read or write of the store; nothing is
// cached, so a value written anywhere is seen everywhere at once. Numbers are appended to the
// prefixes in plain decimal; several accessors add a further "_" after a prefix that already ends
// in one (UNLOCKED_LEVELS__2). Those doubled underscores are part of the saved format: players'
// progress lives under them, so they must never be "tidied".
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sniper {

struct WeaponData;

class Constants {
public:
    // --- Key strings (named as the key without its trailing underscore) -----------------------
    static inline const std::string CURRENT_COINS = "CURRENT_COINS";
    static inline const std::string FIRST_TIME = "FIRST_TIME_";
    static inline const std::string TUTORIAL_TIME = "TUTORIAL_TIME_";
    static inline const std::string WEAPON_TUTORIAL = "WEAPON_TUTORIAL_";
    static inline const std::string TUTORIAL_SEEN = "TUTORIAL_SEEN";
    static inline const std::string QUALITY = "QUALITY";
    static inline const std::string WEAPON_NUMBER = "WEAPON_NUMBER";
    static inline const std::string USER_LEVEL = "USER_LEVEL_";
    static inline const std::string USER_LEVEL_PROGRESS = "USER_LEVEL_PROGRESS_";
    static inline const std::string CURRENT_CHAPTER = "CURRENT_CHAPTER_";
    static inline const std::string UNLOCKED_CHAPTERS = "UNLOCKED_CHAPTERS_";
    static inline const std::string NEXT_CHAPTER = "NEXT_CHAPTER_";
    static inline const std::string UNLOCKED_LEVELS = "UNLOCKED_LEVELS_";
    static inline const std::string TOTAL_LEVELS = "TOTAL_LEVELS_";
    static inline const std::string LEVELS_IN_CHAPTER = "LEVELS_IN_CHAPTER";
    static inline const std::string LEVEL_CARD_STARS_EARNED = "LEVEL_CARD_STARS_EARNED_";
    static inline const std::string CHAPTER_REQUIRED_STARS = "CHAPTER_REQUIRED_STARS_";
    static inline const std::string CHAPTER_READY_TO_UNLOCK = "CHAPTER_READY_TO_UNLOCK_";
    static inline const std::string LEVEL_CARD_LEVEL_STATUS = "LEVEL_CARD_LEVEL_STATUS_";
    static inline const std::string LEVEL_CARD_OBJECTIVE_NUMBER_STATUS = "LEVEL_CARD_OBJECTIVE_NUMBER_STATUS_";
    static inline const std::string LEVEL_CARD_USER_LEVEL = "LEVEL_CARD_USER_LEVEL_";
    static inline const std::string LEVEL_CARD_REWARD_COINS = "LEVEL_CARD_REWARD_COINS_";
    static inline const std::string SAVED_TIME = "SAVED_TIME";
    static inline const std::string USER_POWER_SAVED_SECONDS = "USER_POWER_SAVED_SECONDS_";
    static inline const std::string USER_POWER = "USER_POWER_";
    static inline const std::string MAX_USER_POWER = "MAX_USER_POWER_";
    static inline const std::string GO_TO_POWER_DIALOG = "GO_TO_POWER_DIALOG";
    static inline const std::string GO_TO_LEVEL_SELECTION = "GO_TO_LEVEL_SELECTION";
    static inline const std::string GO_TO_NEXT_LEVEL = "GO_TO_NEXT_LEVEL_";
    static inline const std::string WEAPON_LOCK_STATUS = "WEAPON_LOCK_STATUS_";
    static inline const std::string WEAPON_NEXT_UPGRADE_INDEX = "WEAPON_NEXT_UPGRADE_INDEX_";
    static inline const std::string WEAPON_TOTAL_UPGRADES = "WEAPON_TOTAL_UPGRADES_";
    static inline const std::string WEAPON_UPGRADE_STATUS = "WEAPON_UPGRADE_STATUS_";
    static inline const std::string WEAPON_DAMAGE = "WEAPON_DAMAGE_";
    static inline const std::string WEAPON_RANGE = "WEAPON_RANGE_";
    static inline const std::string WEAPON_STABILITY = "WEAPON_STABILITY_";
    static inline const std::string WEAPON_MAX_ZOOM = "WEAPON_MAX_ZOOM_";
    static inline const std::string WEAPON_MAGAZINE = "WEAPON_MAGAZINE_";
    static inline const std::string WEAPON_RELOADING_TIME = "WEAPON_RELOADING_TIME_";
    static inline const std::string CURRENT_WEAPON = "CURRENT_WEAPON_";
    static inline const std::string DAILY_BONUS_DONT_SHOW_AGAIN = "DAILY_BONUS_DONT_SHOW_AGAIN";
    static inline const std::string DAILY_BONUS_NUMBER = "DAILY_BONUS_NUMBER_";
    static inline const std::string DAILY_BONUS_LAST_TIME = "DAILY_BONUS_LAST_TIME_";
    static inline const std::string SOUND_STATUS = "SOUND_STATUS_";
    static inline const std::string MUSIC_STATUS = "MUSIC_STATUS_";
    static inline const std::string CURRENT_LEVEL_SELECTED = "CURRENT_LEVEL_SELECTED_";

    // Points needed to rise from user level L to L + 1 are entry L - 1. From level 20 on the
    // table has no entry and the last threshold (1000) keeps applying.
    static constexpr std::array<int, 19> USER_POINTS_PER_LEVEL_ARRAY = {
        70, 125, 175, 225, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750, 800, 850, 900, 950, 1000};
    // The threshold in force at a user level (levels below 1 count as 1).
    static int PointsToNextLevel(int userLevel);

    // --- Economy and modes ----------------------------------------------------------------------
    static constexpr int kFreshInstallCoins = 500;
    static void SetCoins(int coins);
    static int GetCoins();  // kFreshInstallCoins on a fresh install
    static void SetFirstTime();
    static bool GetFirstTime();  // true until SetFirstTime
    static void SetTutorialMode(int value);
    static bool GetTutorialMode();  // true on a fresh install
    static void SetWeaponTutorial(int value);
    static bool GetWeaponTutorial();
    static void SetTutorialseen();
    static bool GetTutorialseen();
    static void SetQualityIndex(int value);
    static int GetQualtyIndex();
    static void SetWeapon(int w, int value);
    static int GetWeapon(int w);  // 1 for weapon 0 on a fresh install

    // --- User level -----------------------------------------------------------------------------
    static void SetUserLevel(int level);
    static int GetUserLevel();  // 1
    static void SetUserLevelProgress(int points);
    static int GetUserLevelProgress();
    // Adds points towards the next user level; at most one level is gained per call.
    static void AddUserPoints(int points);

    // --- Chapters and level cards ---------------------------------------------------------------
    static void SetCurrentChapter(int c);
    static int GetCurrentChapter();
    static void SetUnlockedChapters(int count);
    static int GetUnlockedChapters();  // 1
    static void SetNextChapter(int value);
    static void SetUnlockedLevels(int c, int value);
    static int GetUnlockedLevels(int c);  // 1
    static int GetTotalLevels(int c);     // nothing writes it: 0
    static void SetLevelsInChapter(int c, int count);
    static int GetLevelsInChapter(int c);  // 1
    static void SetLevelCardEarnedStars(int c, int l, int stars);
    static int GetLevelCardEarnedStars(int c, int l);
    static int GetChapterRequiredStars(int c);
    static void SetChapterReadyToUnlock(int n, int value);
    static int GetChapterReadyToUnlock(int n);  // 1 for chapter 0
    static int GetLevelCardLevelStatus(int c, int l);
    // No separator between l and o: level 12 objective 1 and level 1 objective 21 share a key.
    static int GetLevelObjectiveNumberStatus(int c, int l, int o);
    static int GetLevelCardUserLevel(int l);
    static int GetLevelCardRewardCoins(int c, int l);
    static void SetCurrentLevelSelected(int l);
    static int GetCurrentLevelSelected();
    // A developer launch (--level C:L) plays the card it names without touching the player's
    // save: from then on the chapter and card selection above live in memory for the rest of the
    // process, and the stored "CURRENT_CHAPTER_" / "CURRENT_LEVEL_SELECTED_" keep their values.
    static void HoldSelectionForThisRun(int chapter, int level);
    static bool SelectionHeldForThisRun();
    static void ReleaseSelectionForThisRun();  // back to the stored selection (tests)

    // --- Energy ---------------------------------------------------------------------------------
    static void SetTime(const std::string& text);
    static std::string GetTime();
    static void SetUserPowerSeconds(int seconds);
    static int GetUserPowerSeconds();
    static void SetUserPower(int bars);
    static int GetUserPower();  // 8
    static void SetMaxUserPower(int bars);
    static int GetMaxUserPower();  // 8
    static void SetGoToPowerDialog(int value);
    static int GetGoToPowerDialog();
    static void SetGoToLevelSelection(int value);
    static bool GetGoToLevelSelection();
    static void SetGoToNextLevel(int value);

    // --- Weapons --------------------------------------------------------------------------------
    // `first` is always 0 in the game; it is part of the key ("WEAPON_LOCK_STATUS_0_3").
    static void SetWeaponLockStatus(int first, int w, int value);
    static int GetWeaponLockStatus(int first, int w);  // 1 for weapon 0
    static void SetWeaponNextUpgrade(int u, int w, int value);
    static int GetWeaponNextUpgrade(int u, int w);
    static void SetWeaponTotalUpgrades(int u, int w, int value);
    static int GetWeaponTotalUpgrades(int u, int w);
    static void SetWeaponUpgradeStatus(int u, int w, int k);  // always writes 1
    static bool GetWeaponUpgradeStatus(int u, int w, int k);
    static void SetWeaponDamage(int w, float v);
    static float GetWeaponDamage(int w);
    static void SetWeaponRange(int w, float v);
    static float GetWeaponRange(int w);
    static void SetWeaponStability(int w, float v);
    static float GetWeaponStability(int w);
    static void SetWeaponMaxZoom(int w, int v);
    static int GetWeaponMaxZoom(int w);
    static void SetWeaponMagazine(int w, int v);
    static int GetWeaponMagazine(int w);
    static void SetWeaponReloadingTime(int w, float v);
    static float GetWeaponReloadingTime(int w);
    static void SetCurrentWeapon(int w);
    // The stored default is 1; a weapon that is not owned or not in the list reads as 0.
    static int GetCurrentWeapon();

    // --- Daily bonus and sound ------------------------------------------------------------------
    static void SetDailyBonusDontShowAgain(int value);
    static int GetDailyBonusDontShowAgain();  // 1
    static void SetDailyBonusNumber(int value);
    static int GetDailyBonusNumber();
    static void SetDailyBonusLastTime(const std::string& text);
    static std::string GetDailyBonusLastTime();
    static void SetSoundStatus(int value);
    static int GetSoundStatus();  // 1
    static void SetMusicStatus(int value);
    static int GetMusicStatus();  // 1

    // --- Stored text ----------------------------------------------------------------------------
    // Time stamps are kept as the signed decimal text of a 64-bit date-time value. Parsing never
    // throws: empty, partial ("12ab"), out-of-range or otherwise bad text reads as absent.
    static std::optional<int64_t> ParseStoredInt64(const std::string& text);
    static std::optional<int32_t> ParseStoredInt(const std::string& text);
    // "SAVED_TIME" and "DAILY_BONUS_LAST_TIME_" as numbers; absent when unset or unreadable.
    static std::optional<int64_t> GetTimeTicks();
    static std::optional<int64_t> GetDailyBonusLastTimeTicks();

    // --- First run ------------------------------------------------------------------------------
    // Quality level for the device's memory in MB: up to 2048 → 0, up to 3072 → 1, else 2.
    static int QualityIndexForMemory(int megabytes);
    // On the first call of an install, seeds every weapon's stored statistics and upgrade counts
    // from `weapons` (position = weapon index) and the quality index from the device's memory,
    // then marks the first run done. Every call applies the stored quality to the device.
    static void SetFirstTimePreferences(const std::vector<WeaponData>& weapons);
};

}  // namespace Sniper
