#pragma once
// Scenes by name: "Street" is content/scenes/Street.json.
//
//   engine.system<SceneManager>().loadScene("Street");          // switches at the end of the frame
//   auto op = SceneManager::current().loadSceneAsync("Street");  // op->progress(), op->allowSceneActivation
//   SceneManager::dontDestroyOnLoad(musicPlayer);
//
// A switch destroys every object not kept across loads, builds the new file, resets
// timeSinceLevelLoad and raises sceneLoaded (after the new objects' awake and onEnable, before
// their start). A scene that fails to load logs its one message and the current scene runs on.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/AsyncOperation.hpp"
#include "platform/scene/SceneLoader.hpp"

namespace platform {

class SceneManager : public System {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager() override;

    // The manager of the current engine.
    static SceneManager& current();
    // Keeps the object's root across scene loads.
    static void dontDestroyOnLoad(GameObject& object);

    // Switches to the scene at the end of this frame; the last request of a frame wins.
    void loadScene(const std::string& name);
    // Reads the scene over the next frames and switches once allowed.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    // Switches now (the first scene at start-up; tools). Not from inside a component callback.
    SceneLoadResult loadSceneNow(const std::string& name);

    // The last scene that loaded; empty before the first.
    const std::string& activeSceneName() const { return active_; }
    static std::string fileFor(const std::string& sceneName) { return "scenes/" + sceneName; }

    // Raised with the scene's name once it is live.
    Event<std::string> sceneLoaded;

private:
    void endOfFrame();
    SceneLoadResult activate(const std::string& name, SceneLoader& loader);

    Engine& engine_;
    Engine::HookId hook_;
    std::optional<std::string> pending_;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
    std::string active_;
};

}  // namespace platform
