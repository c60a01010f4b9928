#pragma once
// Keys, tags, scene names and message texts of the gameplay-scene template.
#include <string>

namespace SingleSceneTemplate {

class Constants {
public:
    // --- Stored-settings keys ---------------------------------------------------------------------
    static inline const std::string coins = "Coins";                       // int, 0: HUD coin total
    static inline const std::string xp = "XP";                             // int, 0: HUD experience total
    static inline const std::string kills = "Kills";                       // int, 0: HUD kill total
    static inline const std::string quality = "Quality";                   // float: quality slider
    static inline const std::string sound = "Sound";                       // float, 0.5: effects volume
    static inline const std::string music = "Music";                       // float, 0.15: music volume
    static inline const std::string rateUs = "RateUs";                     // int, 0
    static inline const std::string rateCount = "RateCount";               // int, 1
    static inline const std::string levelsUnlocked = "LevelsUnlocked";     // int, 0: highest unlocked global level
    static inline const std::string firstKill = "FirstKill";               // int, 0
    static inline const std::string firstHeadshot = "FirstHeadshot";       // int, 0
    static inline const std::string KEY_EQUIPED_WEAPON = "equiepdWeapon";  // int, 0 (stored spelling)
    static inline const std::string KEY_WEAPON_PURCHASED = "KEY_WEAPON_PURCHASED";          // + w
    static inline const std::string KEY_UPGRADE_INDEX_WEAPON = "KEY_UPGRADE_INDEX_WEAPON";  // + w

    static constexpr float kDefaultSoundVolume = 0.5f;
    static constexpr float kDefaultMusicVolume = 0.15f;
    static constexpr int kDefaultRateCount = 1;

    // --- Button tags ------------------------------------------------------------------------------
    static inline const std::string TAG_BTN_MMPLAY = "TAG_BTN_MMPLAY";
    static inline const std::string TAG_BTN_MMSTORE = "TAG_BTN_MMSTORE";
    static inline const std::string TAG_BTN_MMABOUTUS = "TAG_BTN_MMABOUTUS";
    static inline const std::string TAG_BTN_ABOUTUS_BACK = "TAG_BTN_ABOUTUS_BACK";
    static inline const std::string TAG_BTN_LSBACK = "TAG_BTN_LSBACK";
    static inline const std::string TAG_BTN_LSPlAY = "TAG_BTN_LSPlAY";
    static inline const std::string TAG_BTN_STBACK = "TAG_BTN_STBACK";
    static inline const std::string TAG_BTN_STORE_PREV_WEPN = "TAG_BTN_STORE_PREV_WEPN";
    static inline const std::string TAG_BTN_STORE_NEXT_WEPN = "TAG_BTN_STORE_NEXT_WEPN";
    static inline const std::string TAG_BTN_LVLEND_NEXT = "TAG_BTN_LVLEND_NEXT";
    static inline const std::string TAG_BTN_LVLEND_HOME = "TAG_BTN_LVLEND_HOME";
    static inline const std::string TAG_BTN_LVLEND_RETRY = "TAG_BTN_LVLEND_RETRY";
    static inline const std::string TAG_BTN_OBJECTIVE_START = "TAG_BTN_OBJECTIVE_START";
    static inline const std::string TAG_BTN_PAUSE_RESUME = "TAG_BTN_PAUSE_RESUME";
    static inline const std::string TAG_BTN_PAUSE_RESTART = "TAG_BTN_PAUSE_RESTART";
    static inline const std::string TAG_BTN_PAUSE_HOME = "TAG_BTN_PAUSE_HOME";

    // --- Scenes -----------------------------------------------------------------------------------
    // A scene is loaded by the text of its enumerator's name.
    enum class SceneNameEnum { LoadingScene = 0, MM = 1, GamePlayScene = 2, SplashScene = 3 };
    // "LoadingScene", "MM", "GamePlayScene", "SplashScene"; "" for any other value.
    static std::string SceneName(SceneNameEnum scene);

    // --- Level failure ----------------------------------------------------------------------------
    enum class LevelFailHintEnum {
        PLAYER_DEATH = 0,
        HEADSHOT = 1,
        INNOCENTKILL = 2,
        WRONG_GUY = 3,
        CRIMINAL_ESCAPED = 4,
        CRIMINAL_CAR_ESCAPED = 5,
        POLICE_KILL = 6,
        WASTED_BULLET = 7,
        SNIPER_DEATH = 8,
        RESCUE_HOSTAGE_FIRST = 9,
        WORK_DONE = 10,
        DRONE_CAUGHT = 11,
        EXPLODED_KILL = 12,
    };
    // The failure message for a hint; the empty text for values outside the enumeration.
    static std::string LevelFailHintTexts(LevelFailHintEnum failHint);
    static std::string LevelFailHintTexts(int failHint);

    // --- Game service -----------------------------------------------------------------------------
    enum class AchievementID {
        FirstKill = 0,
        FirstHeadShot = 1,
        ClearChapter1 = 2,
        ClearChapter2 = 3,
        ClearChapter3 = 4,
        ClearChapter4 = 5,
        ClearChapter5 = 6,
        ClearChapter6 = 7,
    };
    // The service's identifier of an achievement; "" above ClearChapter6 (or below FirstKill).
    static std::string GetAchievementID(AchievementID achievement);
    static std::string GetLeaderBoardID();
};

}  // namespace SingleSceneTemplate
