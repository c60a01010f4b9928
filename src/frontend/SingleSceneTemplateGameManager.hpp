#pragma once
// The single-scene template's screen router: one of five screens in view (main menu, level
// selection, store, about page, gameplay), each with its own header and footer variant, chosen by
// the run state's screen number; the screens' button events become screen changes or loads.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

class AboutUS;

namespace SingleSceneTemplate {

class MainMenu;
class LevelSelection;
class Store;

class GameManager : public platform::Behaviour {
public:
    platform::Ref<MainMenu> mainMenuObj;
    platform::Ref<LevelSelection> levelSelectionObj;
    platform::Ref<Store> storeObj;
    platform::Ref<::AboutUS> aboutUS;
    platform::Ref<platform::GameObject> gamePlayManagerObj;
    // Children 0..4 are the header and footer variants of screens 0..4.
    platform::Ref<platform::Transform> screenSpecificHeader, screenSpecificFooter;

    static void describe(platform::TypeBuilder<GameManager>& t);

    void onEnable() override;
    void onDisable() override;
    void start() override;

    void ShowScreen();
    void ShowScreenWithoutPopup() { ShowScreen(); }
    void DisableAllSpecificScreenHeaderFooter();

    void MainMenu_onMMbuttonclick(int index);
    void LevelSelection_onLSbuttonclick(int index);
    void Store_onSTbuttonclick(int index);
    void AboutUS_onAUbuttonclick(int index);

private:
    platform::Subscription mm_, ls_, st_, au_;
    void goTo(int screen);
    void playLevel();
};

}  // namespace SingleSceneTemplate
