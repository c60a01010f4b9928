#pragma once
// The chapter panel of the main menu: one button per chapter; a chapter opens when its first
// level is unlocked.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Button;
}
class MainMenuFlow;

class ChapterSelectionScreen : public platform::Behaviour {
public:
    platform::Ref<MainMenuFlow> mainMenuFlow;
    std::vector<platform::Ref<platform::Button>> ChapterButtons;  // in chapter order; child 0: highlight
    platform::Ref<platform::GameObject> sunBurst;
    int val = 0;

    static void describe(platform::TypeBuilder<ChapterSelectionScreen>& t);

    void onEnable() override;
    void onDisable() override;
    // Opens chapter `num`'s level cards; a chapter without levels, or one still locked, ignores the tap.
    void SelectChapter(int num);
    // Whether chapter k is open by the stored progress and chapter sizes.
    static bool chapterOpen(int k);
    // The global number of the newest unlocked level ("LevelsUnlocked", or the chapters' own
    // progress when that is further on).
    static int levelsUnlocked();
    static std::vector<int> chapterSizes();

private:
    platform::Routine highlightLater();
};
