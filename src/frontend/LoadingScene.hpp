#pragma once
// The scene every scene change goes through: it waits a moment, reads the next scene in the
// background and lets it take over.
#include <memory>
#include <string>

#include "mission/SessionManager.hpp"
#include "platform/core/Component.hpp"
#include "platform/scene/AsyncOperation.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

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

    // Content the game cannot run without is broken: the error panel says so and names the
    // file; the game stays on this screen. Empty while all is well. A headless run ends on it
    // with a non-zero exit.
    static const std::string& contentError() { return contentError_; }
    static void clearContentError() { contentError_.clear(); }
    // The data every mission needs (the weapon list, the level catalogue): the first problem
    // found, naming the file, or "".
    static std::string checkRequiredData();

    platform::Ref<platform::GameObject> errorPanel;  // hidden until content is broken
    platform::Ref<platform::Text> errorText;

    void start() override;

    static void describe(platform::TypeBuilder<LoadingScene>& t);

private:
    platform::Routine loadNext(std::string scene);
    void showContentError(const std::string& error);
    static inline std::string contentError_;
    std::shared_ptr<platform::AsyncOperation> op_;
};
