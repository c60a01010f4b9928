#pragma once
// Describes one level of the gameplay scene to the mission controller (firing position, day or
// night, target dossier) and runs its start and alert. The level's characters, paths and waves
// hang off this component as the levels grow.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Registry.hpp"

class LevelScript : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> FPSTransform;
    bool isDay = true;
    bool isTarget = false;
    bool isAlerted = false;
    int killCount = 0;
    bool isTutorial = false;
    bool isSlowMotion = false;
    std::vector<platform::Ref<platform::GameObject>> StartGameEnableObjects;
    platform::SceneEvent<> OnStartGame;
    platform::SceneEvent<> OnAlert;

    void OnClick_StartGame();
    void startGame();
    void alertAllcharacters();
    // After each counted kill; the second wave hooks in here.
    void UpdateKillCount() {}

    bool started() const { return started_; }
    int alertCount() const { return alerts_; }

    void awake() override;

    static void describe(platform::TypeBuilder<LevelScript>& t);

private:
    bool started_ = false;
    int alerts_ = 0;
};
