/*
 * Routes between the template's screens using one number, SessionManager::screenNo. The screens
 * raise static events with a button index; the handlers here play a click and turn the index into
 * a new screen number, a service call or the load of the gameplay scene. A screen change goes
 * through goTo, which stores the number and has ShowScreen switch the objects and the matching
 * header and footer. The same index means different things on different screens, so each event has
 * its own handler.
 */
#include "frontend/SingleSceneTemplateGameManager.hpp"

#include "ads/VornAdSdkHelper.hpp"
#include "audio/SoundManager.hpp"
#include "frontend/AboutUS.hpp"
#include "frontend/SingleSceneTemplateLevelSelection.hpp"
#include "frontend/SingleSceneTemplateMainMenu.hpp"
#include "frontend/SingleSceneTemplateStore.hpp"
#include "mission/SessionManager.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Device.hpp"
#include "platform/time/Time.hpp"

using namespace platform;

namespace SingleSceneTemplate {

namespace {

// Accepts null, so a scene may leave a screen reference unset.
void setShown(Component* c, bool on) {
    if (c) c->gameObject().setActive(on);
}

// Child `index` of a variant holder; null when the holder or that variant is missing.
GameObject* variant(const Ref<Transform>& holder, int index) {
    Transform* t = holder.get();
    if (!t || index < 0 || index >= static_cast<int>(t->childCount())) return nullptr;
    Transform* c = t->child(index);
    return c ? &c->gameObject() : nullptr;
}

}  // namespace

void GameManager::describe(TypeBuilder<GameManager>& t) {
    t.LS_FIELD(mainMenuObj)
        .LS_FIELD(levelSelectionObj)
        .LS_FIELD(storeObj)
        .LS_FIELD(aboutUS)
        .LS_FIELD(gamePlayManagerObj)
        .LS_FIELD(screenSpecificHeader)
        .LS_FIELD(screenSpecificFooter)
        .method("ShowScreen", &GameManager::ShowScreen)
        .method("ShowScreenWithoutPopup", &GameManager::ShowScreenWithoutPopup)
        .method("DisableAllSpecificScreenHeaderFooter", &GameManager::DisableAllSpecificScreenHeaderFooter);
}

// The events are static and can outlive this component, while the handlers capture this. The
// handles are therefore kept as members and given up in onDisable.
void GameManager::onEnable() {
    mm_ = MainMenu::onMMbuttonclick.subscribe([this](int i) { MainMenu_onMMbuttonclick(i); });
    ls_ = LevelSelection::onLSbuttonclick.subscribe([this](int i) { LevelSelection_onLSbuttonclick(i); });
    st_ = Store::onSTbuttonclick.subscribe([this](int i) { Store_onSTbuttonclick(i); });
    au_ = ::AboutUS::onAUbuttonclick.subscribe([this](int i) { AboutUS_onAUbuttonclick(i); });
}

void GameManager::onDisable() {
    mm_ = {};
    ls_ = {};
    st_ = {};
    au_ = {};
}

void GameManager::start() {
    Time::setTimeScale(1.0f);
    // A failed load is only logged, and the menu still opens.
    if (!EconomyManager::loadGameEconomy())
        Log::warning("screen router: the game data did not load; rewards read as 0");
    SoundManager::SetMusic(Music::MainMenu, MusicState::Play);
    ShowScreen();
}

void GameManager::ShowScreen() {
    // Read from the run state rather than passed in, so the first call from start opens whichever
    // screen was chosen last.
    const int screen = SessionManager::screenNo;
    switch (screen) {
        // Each case hides just the screens that lead to it: the main menu is reached from the
        // about page and from level selection. A new route between screens needs its own hide
        // here, or both stay visible.
        case 0:
            setShown(aboutUS.get(), false);
            setShown(levelSelectionObj.get(), false);
            setShown(mainMenuObj.get(), true);
            break;
        case 1:
            setShown(mainMenuObj.get(), false);
            setShown(storeObj.get(), false);
            setShown(levelSelectionObj.get(), true);
            break;
        case 2:
            setShown(levelSelectionObj.get(), false);
            setShown(storeObj.get(), true);
            break;
        case 3:
            // The about page is laid over the main menu, which stays active beneath it.
            setShown(aboutUS.get(), true);
            break;
        case 4:
            if (GameObject* g = gamePlayManagerObj.get()) g->setActive(true);
            break;
        default:
            // An unknown number leaves before the headers and footers are touched, so the current
            // ones stay.
            return;
    }
    // All variants go off before one goes on, since the previous screen is not remembered. For
    // screen 2, child 2 of each holder is then the one left active.
    DisableAllSpecificScreenHeaderFooter();
    // A scene may offer fewer variants than screens: the screen then has no header or footer.
    if (GameObject* h = variant(screenSpecificHeader, screen)) h->setActive(true);
    if (GameObject* f = variant(screenSpecificFooter, screen)) f->setActive(true);
}

void GameManager::DisableAllSpecificScreenHeaderFooter() {
    for (const Ref<Transform>* holder : {&screenSpecificHeader, &screenSpecificFooter}) {
        Transform* t = holder->get();
        if (!t) continue;
        for (int i = 0; i < static_cast<int>(t->childCount()); ++i)
            if (Transform* c = t->child(i)) c->gameObject().setActive(false);
    }
}

void GameManager::goTo(int screen) {
    // Stored first, because ShowScreen reads the number from there.
    SessionManager::screenNo = screen;
    ShowScreen();
}

void GameManager::playLevel() {
    // The destination is recorded before the loading scene is requested, so it is in place when
    // that scene starts.
    SessionManager::loadingSceneIndex = Constants::SceneNameEnum::GamePlayScene;
    SceneManager::current().loadScene("LoadingScene");
}

// Index 0 opens level selection and 1 the about page. The back key arrives as -1 and falls to the
// default, so it gives the click sound and nothing else.
void GameManager::MainMenu_onMMbuttonclick(int index) {
    SoundManager::PlayFX(FX::ButtonClick);
    switch (index) {
        case 0:
            goTo(1);
            break;
        case 1:
            goTo(3);
            break;
        case 2:
            VornAdSdkHelper::ShowAchievements();
            break;
        case 3:
            VornAdSdkHelper::ShowLeaderboards();
            break;
        default:
            break;
    }
}

// Index 0 plays, 1 goes to the store and 2 returns to the main menu. LevelSelection::buttonClick
// has stored the chosen chapter and level before indices 0 and 1 get here.
void GameManager::LevelSelection_onLSbuttonclick(int index) {
    SoundManager::PlayFX(FX::ButtonClick);
    switch (index) {
        case 2:
            goTo(0);
            break;
        case 1:
            goTo(2);
            break;
        case 0:
            playLevel();
            break;
        default:
            break;
    }
}

void GameManager::Store_onSTbuttonclick(int index) {
    SoundManager::PlayFX(FX::ButtonClick);
    switch (index) {
        case 2:
            goTo(1);
            break;
        case 1:
            // Already on the store: this just shows it again with its header and footer.
            goTo(2);
            break;
        case 0:
            playLevel();
            break;
        default:
            break;
    }
}

void GameManager::AboutUS_onAUbuttonclick(int index) {
    SoundManager::PlayFX(FX::ButtonClick);
    switch (index) {
        case 1:
            goTo(0);
            break;
        case 0:
            // The ad wrapper's hook opens nothing itself: the page comes from the link configuration.
            VornAdSdkHelper::MoreApps();
            if (!Device::openLink("moreGames")) Log::warning("about page: no link named 'moreGames'");
            break;
        default:
            break;
    }
}

}  // namespace SingleSceneTemplate
