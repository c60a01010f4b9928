#pragma once
// The template's main menu: its buttons raise one event with their index for the screen router;
// the back key is taken at most once a second while no about or rate panel is up.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

namespace SingleSceneTemplate {

class MainMenu : public platform::Behaviour {
public:
    static inline platform::Event<int> onMMbuttonclick;
    static constexpr int kBackButton = -1;  // the index the back key raises

    platform::Ref<platform::GameObject> aboutUs, rateUs, UnlockAllPopup, unlockAllButton;
    bool once = false;

    static void describe(platform::TypeBuilder<MainMenu>& t);

    void onEnable() override;
    void update() override;
    void buttonClick(int index);
    void checkUnlockAllPopup();

private:
    float lastBack_ = -10.0f;
};

// The live menu's buttons: the same event of its own.
class MainMenuLive : public platform::Behaviour {
public:
    static inline platform::Event<int> onMMbuttonclick;
    static void describe(platform::TypeBuilder<MainMenuLive>& t);
    void buttonClick(int index);
};

}  // namespace SingleSceneTemplate
