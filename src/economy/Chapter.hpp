#pragma once
// Chapters and level cards of the main menu, and the rules that lock and unlock them.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/tween/Tween.hpp"

namespace platform {
class Button;
class Image;
class ScrollRect;
}  // namespace platform

namespace Sniper {

struct ChapterRules {
    // Global number of the first level of chapter k: the sizes of the chapters before it.
    static int firstGlobalLevel(int k, const std::vector<int>& chapterSizes);
    // Chapter 0 is always open; chapter k once "LevelsUnlocked" reaches its first level.
    static bool chapterOpen(int k, int levelsUnlocked, const std::vector<int>& chapterSizes);
    // "LEVEL 01" for l = 0, "LEVEL 10" for l = 9.
    static std::string levelLabel(int l);

    struct CardLook {
        bool locked = true;    // the lock image shows
        bool passed = false;   // the completed-path image shows
        bool pulsing = false;  // the most recently passed level
    };
    // Card l of a chapter with `unlocked` unlocked cards.
    static CardLook cardLook(int l, int unlocked);
    // The card selected when level selection opens: the newest unlocked one; none for a chapter
    // without cards.
    static std::optional<int> selectionOnOpen(int unlocked, int cardCount);
    // Chapters unlocked by the stored count `storedUnlocked`, skipping coming-soon placeholders.
    static int countUnlocked(const std::vector<bool>& comingSoon, int storedUnlocked);
};

class LevelCard;

class Chapter : public platform::Behaviour {
public:
    bool readyToUnlock = false;
    bool chapterUnlocked = false;
    int starsEarned = 0;
    int starsRequired = 0;
    bool isComingSoon = false;
    platform::Ref<platform::Image> chapterHeadingText;
    std::string chapterSideBar;
    platform::Ref<platform::ScrollRect> scrollRect;
    platform::Ref<platform::GameObject> chapterObject;
    platform::Ref<platform::Button> chapterButton;
    std::vector<platform::Ref<LevelCard>> levelCards;

    int cardCount() const { return static_cast<int>(levelCards.size()); }
    static void describe(platform::TypeBuilder<Chapter>& t);
};

class LevelCard : public platform::Behaviour {
public:
    bool levelStatus = false;
    int starsEarned = 0;
    std::string levelLabel;
    platform::Ref<platform::Image> levelStatusImage;
    platform::Ref<platform::Image> firstStarImage, secondStarImage, thirdStarImage;
    platform::Ref<platform::Transform> LevelCardObject;
    bool oneStarLevelObjectiveStatus = false;
    bool twoStarLevelObjectiveStatus = false;
    bool threeStarLevelObjectiveStatus = false;
    int requiredWeaponNumber = 0;
    int requiredAmmoUpgradeNumber = 0, requiredBodyUpgradeNumber = 0, requiredMuzzleUpgradeNumber = 0,
        requiredScopeUpgradeNumber = 0;
    std::string levelMainObjective;
    int oneStarObjective = 0, oneStarObjectiveAmount = 0, twoStarObjective = 0, twoStarObjectiveAmount = 0,
        threeStarObjective = 0, threeStarObjectiveAmount = 0;
    int coinsReward = 0, gemsReward = 0, userLevelReward = 0;

    // Child by position (0 lock, 1 stars, 2 highlight, 3 background, last: completed path).
    platform::GameObject* child(int index) const;
    platform::GameObject* lastChild() const;
    void setHighlighted(bool on) const;

    static void describe(platform::TypeBuilder<LevelCard>& t);
};

// Enables the level buttons of the level-selection screen up to "LevelsUnlocked" and pulses the
// newest one.
class LevelUnlock : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::Button>> levelCards;  // by global level number
    platform::Ref<platform::GameObject> sunburstEffect;
    int val = -1;

    // The newest button to highlight for a "LevelsUnlocked" value; -1 when there is none.
    static int newestButton(int levelsUnlocked, int buttonCount);

    static void describe(platform::TypeBuilder<LevelUnlock>& t);
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void HighlightButton(platform::GameObject* button);

private:
    platform::Tween pulse_;
};

}  // namespace Sniper
