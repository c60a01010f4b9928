/*
 * Fills the objective and coin texts from the catalogue level whose global number SessionManager
 * holds each time the component is enabled, and passes button presses on to the subscribers of a
 * static event. For global level 0 a press also turns on the cutscene object and turns off the
 * HUD's navigation markers.
 */
#include "mission/ObjectiveScreen.hpp"

#include <string>

#include "mission/GamePlayUIManager.hpp"
#include "mission/LevelData.hpp"
#include "mission/SessionManager.hpp"
#include "mission/TextWrap.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void ObjectiveScreen::describe(TypeBuilder<ObjectiveScreen>& t) {
    t.LS_FIELD(objectiveText)
        .LS_FIELD(coinsText)
        .LS_FIELD(cutscene1)
        .method("buttonClick", &ObjectiveScreen::buttonClick);
}

void ObjectiveScreen::onEnable() {
    const LevelData* data = LevelData::Instance();
    const Level* level = data ? data->levelAtGlobal(SessionManager::currentLevelNumber) : nullptr;
    // Without a catalogue or a matching level the screen gets an empty objective and 0 coins
    // instead of keeping an earlier mission's texts.
    if (auto* t = objectiveText.get()) TextWrap::set(*t, level ? level->objective : "");
    if (auto* t = coinsText.get()) t->text = std::to_string(level ? level->rewardCoins : 0);
}

void ObjectiveScreen::buttonClick(GameObject* button) {
    if (onOBJbuttonclick.hasSubscribers()) onOBJbuttonclick.raise(button);
    if (SessionManager::currentLevelNumber != 0) return;
    if (auto* c = cutscene1.get()) c->setActive(true);
    if (auto* hud = GamePlayUIManager::instance.get())
        if (auto* markers = hud->HudNavigation_ElementContainer.get()) markers->setActive(false);
}
