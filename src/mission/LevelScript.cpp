#include "mission/LevelScript.hpp"

#include "economy/Constants.hpp"
#include "platform/core/GameObject.hpp"

using namespace platform;

void LevelScript::describe(TypeBuilder<LevelScript>& t) {
    t.field("FPSTransform", &LevelScript::FPSTransform)
        .field("isDay", &LevelScript::isDay)
        .field("isTarget", &LevelScript::isTarget)
        .field("isAlerted", &LevelScript::isAlerted)
        .field("StartGameEnableObjects", &LevelScript::StartGameEnableObjects)
        .field("OnStartGame", &LevelScript::OnStartGame)
        .field("OnAlert", &LevelScript::OnAlert)
        .method("OnClick_StartGame", &LevelScript::OnClick_StartGame)
        .method("startGame", &LevelScript::startGame)
        .method("alertAllcharacters", &LevelScript::alertAllcharacters);
}

void LevelScript::awake() { isTutorial = Sniper::Constants::GetTutorialMode(); }

void LevelScript::OnClick_StartGame() { startGame(); }

void LevelScript::startGame() {
    started_ = true;
    for (auto& o : StartGameEnableObjects)
        if (auto* g = o.get()) g->setActive(true);
    OnStartGame.invoke();
    if (isAlerted) alertAllcharacters();
}

void LevelScript::alertAllcharacters() {
    if (isSlowMotion) return;
    ++alerts_;
    OnAlert.invoke();
}
