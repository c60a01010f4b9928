#pragma once
// The template's level list: one button per global level (child 0 its current-level marker,
// child 1 its lock), an info panel with the level's rewards and recommended weapon, and PLAY.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace SingleSceneTemplate {

class LevelSelection : public platform::Behaviour {
public:
    static inline platform::Event<int> onLSbuttonclick;

    platform::Ref<platform::GameObject> levelsContent, levelsInfo, recommendedWeapon, levelLocked, recommendedGun,
        unlockAllButton, unlockAllLevelButton;
    platform::Ref<platform::Button> playButton;
    platform::Ref<platform::Text> xpText, coinsText;
    int lastUnlockedLevel = -1;

    static void describe(platform::TypeBuilder<LevelSelection>& t);

    void onEnable() override;
    void UnlockLevels();
    void LevelClicked(int index);
    void KeepAnimatingLastUnlockedLevel();
    void HideRecommendedGuns();
    void buttonClick(int index);
    void PlayClicked() { buttonClick(0); }
    void LevelLockedOkClicked();
    // Stores the chapter and level of a global level number, as the gameplay scene reads them.
    static void storeSelection(int globalLevel);

private:
    platform::GameObject* child(const platform::Ref<platform::GameObject>& parent, int index) const;
};

}  // namespace SingleSceneTemplate
