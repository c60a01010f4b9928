#include "frontend/TemplateLayer.hpp"

#include "audio/SoundManager.hpp"
#include "frontend/AboutUS.hpp"
#include "frontend/SingleSceneTemplateGameManager.hpp"
#include "frontend/SingleSceneTemplateLevelSelection.hpp"
#include "frontend/SingleSceneTemplateMainMenu.hpp"
#include "frontend/SingleSceneTemplateStore.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Input.hpp"

using namespace platform;

namespace {
// The template's back buttons, by the index each screen raises for them.
constexpr int kLevelSelectionBack = 2;
constexpr int kStoreBack = 2;
constexpr int kAboutBack = 1;
}  // namespace

void TemplateLayer::describe(TypeBuilder<TemplateLayer>& t) {
    t.LS_FIELD(router)
        .LS_FIELD(levelSelection)
        .LS_FIELD(store)
        .LS_FIELD(aboutUS)
        .LS_FIELD(dialogs)
        .method("Open", &TemplateLayer::Open)
        .method("Close", &TemplateLayer::Close);
}

bool TemplateLayer::ownsBackKey() { return open_ > 0 || closedOnFrame_ == Time::frameCount(); }

bool TemplateLayer::isOpen() const { return gameObject().activeInHierarchy(); }

void TemplateLayer::Open() {
    SoundManager::PlayFX(FX::ButtonClick);
    // The run state may still name the screen a mission left it on (NEXT leaves the level list);
    // the layer always opens on its main menu.
    SessionManager::screenNo = 0;
    gameObject().setActive(true);
    // On the first opening the router shows the screen itself when it starts.
    if (auto* r = router.get()) r->ShowScreen();
}

void TemplateLayer::Close() {
    if (!gameObject().activeSelf()) return;
    for (auto& d : dialogs)
        if (GameObject* g = d.get()) g->setActive(false);
    if (Input::backPressed()) closedOnFrame_ = Time::frameCount();
    gameObject().setActive(false);
}

void TemplateLayer::onEnable() {
    ++open_;
    // The template main menu's back key raises kBackButton; its BACK button is the live-menu button.
    mainMenu_ = SingleSceneTemplate::MainMenu::onMMbuttonclick.subscribe([this](int index) {
        if (index == SingleSceneTemplate::MainMenu::kBackButton && !closeDialog()) Close();
    });
    live_ = SingleSceneTemplate::MainMenuLive::onMMbuttonclick.subscribe([this](int) {
        SoundManager::PlayFX(FX::ButtonClick);
        Close();
    });
}

void TemplateLayer::onDisable() {
    if (open_ > 0) --open_;
    mainMenu_ = {};
    live_ = {};
}

bool TemplateLayer::closeDialog() {
    for (auto& d : dialogs)
        if (GameObject* g = d.get(); g && g->activeSelf()) {
            SoundManager::PlayFX(FX::ButtonClick);
            g->setActive(false);
            return true;
        }
    return false;
}

void TemplateLayer::lateUpdate() {
    // The template main menu takes the back key itself (in its update); the other screens have
    // no back key of their own.
    if (!Input::backPressed() || closeDialog()) return;
    switch (SessionManager::screenNo) {
        case 1:
            if (auto* s = levelSelection.get()) s->buttonClick(kLevelSelectionBack);
            break;
        case 2:
            if (auto* s = store.get()) s->buttonClick(kStoreBack);
            break;
        case 3:
            if (auto* a = aboutUS.get()) a->buttonClick(kAboutBack);
            break;
        default:
            break;
    }
}
