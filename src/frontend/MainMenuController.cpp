/*
 * Connects the main panel's buttons to their effects through events. A click handler in the view
 * logs an analytics event, fills an EventData and passes it to raise(), which notifies the
 * controller; the handlers registered in awake() then open a link, change the panel or ask for a
 * video. The two sides share only the event number and the keys and values in EventData, so a key
 * such as "URL" must be spelled alike in both. The store and settings buttons skip the controller
 * and switch their dialogs on directly.
 */
#include "frontend/MainMenuController.hpp"

#include "ads/MainMenuRewardedVideo.hpp"
#include "audio/SniperSoundManager.hpp"
#include "frontend/MainMenuFlow.hpp"
#include "frontend/Menu.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/Device.hpp"

using namespace platform;

void MainMenuData::describe(TypeBuilder<MainMenuData>& t) {
    t.base<BaseData>().LS_FIELD(moreGamesURL).LS_FIELD(privacyPolicyURL).LS_FIELD(rateUsURL);
}

void MainMenuController::describe(TypeBuilder<MainMenuController>& t) {
    t.base<BaseController>().LS_FIELD(mainMenuFlow).LS_FIELD(mainMenu).LS_FIELD(rewardedVideo);
}

void MainMenuController::awake() {
    BaseController::awake();
    // The view raises GameStart from its start(); it is accepted here and needs no action.
    HandleEvent(eventId(GameEvents::GameStart), [](GameObject*, EventData&) {});
    HandleEvent(eventId(AppEvents::OpenURL), [](GameObject*, EventData& d) {
        const auto it = d.keyValuePairs.find("URL");
        // Links come from the game's configuration by name; anything else is not opened.
        if (it != d.keyValuePairs.end() && !Device::openLink(it->second))
            Log::warning("menu: no link named '" + it->second + "'");
    });
    // The target panel travels as a number in pair.x and is cut to an int, the index GoToScreen()
    // expects.
    HandleEvent(eventId(AppEvents::ChangeScreen), [this](GameObject*, EventData& d) {
        if (MainMenuFlow* flow = mainMenuFlow.get()) flow->GoToScreen(static_cast<int>(d.pair.x));
    });
    HandleEvent(eventId(AppEvents::RewardedVideo), [this](GameObject*, EventData& d) {
        const auto it = d.keyValuePairs.find("RewardedVideo");
        if (it != d.keyValuePairs.end() && it->second == "Coins")
            if (MainMenuRewardedVideo* v = rewardedVideo.get()) v->WatchVideoCall();
    });
}

void MainMenuView::describe(TypeBuilder<MainMenuView>& t) {
    t.base<BaseView>()
        .LS_FIELD(optionsDialog)
        .LS_FIELD(storeDialog)
        .method("OnClick_Start", &MainMenuView::OnClick_Start)
        .method("OnClick_MoreGames", &MainMenuView::OnClick_MoreGames)
        .method("OnClick_PrivacyPolicy", &MainMenuView::OnClick_PrivacyPolicy)
        .method("OnClick_RateUs", &MainMenuView::OnClick_RateUs)
        .method("OnClick_WatchRewardedVideo_Coins", &MainMenuView::OnClick_WatchRewardedVideo_Coins)
        .method("OnClick_Store", &MainMenuView::OnClick_Store)
        .method("OnClick_Settings", &MainMenuView::OnClick_Settings);
}

// Null when no controller is set or its data is of another type, so callers test the result before
// reading a link name.
MainMenuData* MainMenuView::data() const {
    BaseController* c = controller.get();
    return c ? dynamic_cast<MainMenuData*>(c->data()) : nullptr;
}

void MainMenuView::raise(AppEvents e, EventData& d) {
    if (auto* sm = Sniper::SoundManager::instance.get()) sm->buttonClickSound();
    if (BaseController* c = controller.get()) c->Notify(eventId(e), &gameObject(), d);
}

// Notifies the controller directly instead of through raise(), which would play a button click as
// the menu opens.
void MainMenuView::start() {
    EventData d;
    if (BaseController* c = controller.get()) c->Notify(eventId(GameEvents::GameStart), &gameObject(), d);
}

void MainMenuView::OnClick_Start() {
    Analytics::designEvent("Menu_Play_Button_Click");
    EventData d;
    // 1 is MenuScreen::WeaponSelection, so this button leads to the weapon screen and does not
    // launch a mission.
    d.pair.x = 1;
    raise(AppEvents::ChangeScreen, d);
}

void MainMenuView::OnClick_MoreGames() {
    Analytics::designEvent("MoreGame_Click");
    EventData d;
    // Without menu data the "URL" key stays absent, and the OpenURL handler then does nothing.
    if (MainMenuData* m = data()) d.keyValuePairs["URL"] = m->moreGamesURL;
    raise(AppEvents::OpenURL, d);
}

void MainMenuView::OnClick_PrivacyPolicy() {
    Analytics::designEvent("Privacy_Link_Click");
    EventData d;
    if (MainMenuData* m = data()) d.keyValuePairs["URL"] = m->privacyPolicyURL;
    raise(AppEvents::OpenURL, d);
}

void MainMenuView::OnClick_RateUs() {
    Analytics::designEvent("RateUs_Click");
    EventData d;
    if (MainMenuData* m = data()) d.keyValuePairs["URL"] = m->rateUsURL;
    raise(AppEvents::OpenURL, d);
}

void MainMenuView::OnClick_WatchRewardedVideo_Coins() {
    Analytics::designEvent("WatchVideo_GetCoins_Clicked");
    EventData d;
    d.keyValuePairs["RewardedVideo"] = "Coins";
    raise(AppEvents::RewardedVideo, d);
}

void MainMenuView::OnClick_Store() {
    Analytics::designEvent("Store_Click");
    // This handler does not go through raise(), so it has to play the click itself.
    if (auto* sm = Sniper::SoundManager::instance.get()) sm->buttonClickSound();
    if (GameObject* s = storeDialog.get()) s->setActive(true);
}

void MainMenuView::OnClick_Settings() {
    Analytics::designEvent("Settings_Button_Click");
    if (auto* sm = Sniper::SoundManager::instance.get()) sm->buttonClickSound();
    if (GameObject* o = optionsDialog.get()) o->setActive(true);
}
