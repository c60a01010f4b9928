#pragma once
// The scene every scene change goes through: it waits a moment, reads the next scene in the
// background and lets it take over.
#include <memory>
#include <string>

#include "mission/SessionManager.hpp"
#include "platform/core/Component.hpp"
#include "platform/scene/AsyncOperation.hpp"
#include "platform/scene/Registry.hpp"

class LoadingScene : public platform::Behaviour {
public:
    static constexpr float kWaitSeconds = 1.0f;      // scaled, before the load starts
    static constexpr float kActivateSeconds = 2.0f;  // real, before the loaded scene takes over

    // The scene file a loading index opens: 0 "LoadingScene", 1 "MainMenu", 2 "GamePlayScene",
    // 3 "SplashScene"; "" for anything else.
    static std::string sceneNameFor(SessionManager::SceneNameEnum index);
    // What will really be opened: the main menu for its index; an unknown index, or another scene
    // whose file is not in the content, goes to the gameplay scene instead (with one log line).
    static std::string targetScene(SessionManager::SceneNameEnum index);

    const std::shared_ptr<platform::AsyncOperation>& operation() const { return op_; }

    void start() override;

    static void describe(platform::TypeBuilder<LoadingScene>&) {}

private:
    platform::Routine loadNext(std::string scene);
    std::shared_ptr<platform::AsyncOperation> op_;
};
