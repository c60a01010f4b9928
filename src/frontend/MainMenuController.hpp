#pragma once
// The main panel's buttons through the controller/view events: the view raises numbered events,
// the controller turns them into actions (open a link, change panel, ask for a coins video).
#include <string>

#include "platform/scene/Describe.hpp"
#include "util/BaseController.hpp"

class MainMenuFlow;
class MainMenuRewardedVideo;
namespace Sniper {
class Menu;
}

// The three links, as names of the game's link configuration (never raw addresses).
class MainMenuData : public BaseData {
public:
    std::string moreGamesURL = "moreGames";
    std::string privacyPolicyURL = "privacyPolicy";
    std::string rateUsURL = "rateGame";
    static void describe(platform::TypeBuilder<MainMenuData>& t);
};

class MainMenuController : public BaseController {
public:
    platform::Ref<MainMenuFlow> mainMenuFlow;
    platform::Ref<Sniper::Menu> mainMenu;
    platform::Ref<MainMenuRewardedVideo> rewardedVideo;

    static void describe(platform::TypeBuilder<MainMenuController>& t);
    void awake() override;
};

class MainMenuView : public BaseView {
public:
    platform::Ref<platform::GameObject> optionsDialog, storeDialog;

    static void describe(platform::TypeBuilder<MainMenuView>& t);
    void start() override;
    void OnClick_Start();
    void OnClick_MoreGames();
    void OnClick_PrivacyPolicy();
    void OnClick_RateUs();
    void OnClick_WatchRewardedVideo_Coins();
    void OnClick_Store();
    void OnClick_Settings();

private:
    void raise(AppEvents e, EventData& d);
    MainMenuData* data() const;
};
