#pragma once
// The level-card panel of the main menu: the chosen chapter's cards, a side bar with the
// selected level's name, objective and reward, and the PLAY button.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Button;
class Text;
}  // namespace platform
namespace Sniper {
class Chapter;
}

class LevelSelectionScreen : public platform::Behaviour {
public:
    std::vector<platform::Ref<Sniper::Chapter>> Chapters;  // one card panel per chapter
    platform::Ref<platform::Text> levelName, levelDescription, levelRewardCoins;
    platform::Ref<platform::GameObject> levelSelectionSideBar, NewChapterUnlockedDialog;
    platform::Ref<platform::Button> playButton;

    static void describe(platform::TypeBuilder<LevelSelectionScreen>& t);

    void onEnable() override;
    void SelectLevel(int num);
    void LevelSideBarDataRefresher();
    void AnimateSideBar();
    // Breaks `text` into lines at spaces so that each fits `width` at `fontSize`.
    static std::string wrap(const std::string& text, int fontSize, float width);

private:
    platform::Routine sideBarLater();
    void refreshCards();
};
