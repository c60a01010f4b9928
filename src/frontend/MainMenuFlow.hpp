#pragma once
// Switches between the full-screen panels of the main menu with a short fade, restores the sound
// toggles and marks the first run.
#include <array>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Image;
class Toggle;
}  // namespace platform

enum class MenuScreen {
    MainMenu = 0,
    WeaponSelection = 1,
    ChapterSelection = 2,
    LevelSelection = 3,
    LoadingScreen = 4
};

class MainMenuFlow : public platform::Behaviour {
public:
    static constexpr float kFadeSeconds = 0.1f;

    platform::Ref<platform::Image> FadeInOut;
    platform::Ref<platform::GameObject> MainMenuScreen, WeaponSelectionScreen_, ChapterSelectionScreen_,
        LevelSelectionScreen_, LoadingScreen, LoadingScreenDummy;
    platform::Ref<platform::Toggle> soundToggle, musicToggle;

    static void describe(platform::TypeBuilder<MainMenuFlow>& t);

    void start() override;
    // Fades out, shows panel `screen` alone (0..4; anything else shows nothing) and fades back.
    void GoToScreen(int screen);
    // The panel in front, or -1 while none is.
    int currentScreen() const;

private:
    platform::Routine goTo(int screen);
    std::array<platform::GameObject*, 5> panels() const;
};
