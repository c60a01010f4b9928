#include "frontend/LoadingScene.hpp"

#include "platform/core/Log.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/time/Time.hpp"

using namespace platform;
using Scene = SessionManager::SceneNameEnum;

namespace {
const char* const kFallbackScene = "GamePlayScene";

bool sceneExists(const std::string& name) {
    return !name.empty() && Resources::resolve(SceneManager::fileFor(name), {".json"}).has_value();
}
}  // namespace

std::string LoadingScene::sceneNameFor(Scene index) {
    switch (index) {
        case Scene::LoadingScene: return "LoadingScene";
        case Scene::MM: return "MainMenu";
        case Scene::GamePlayScene: return "GamePlayScene";
        case Scene::SplashScene: return "SplashScene";
    }
    return "";
}

std::string LoadingScene::targetScene(Scene index) {
    std::string name = sceneNameFor(index);
    // Loading the loading scene again would go round for ever.
    if (name == "LoadingScene") name.clear();
    // The main menu is the game's home: it is opened by its name, never replaced.
    if (index == Scene::MM || sceneExists(name)) return name;
    Log::info("loading: no scene " + (name.empty() ? "for index " + std::to_string(static_cast<int>(index)) : "'" + name + "'") +
              "; opening " + kFallbackScene);
    return kFallbackScene;
}

void LoadingScene::start() {
    Time::setTimeScale(1.0f);
    startRoutine(loadNext(targetScene(SessionManager::loadingSceneIndex)));
}

Routine LoadingScene::loadNext(std::string scene) {
    co_await seconds(kWaitSeconds);
    op_ = SceneManager::current().loadSceneAsync(scene);
    op_->allowSceneActivation = false;
    co_await nextFrame();
    co_await realSeconds(kActivateSeconds);
    if (op_->failed()) {
        Log::error("loading: cannot open " + scene + ": " + op_->error());
        co_return;
    }
    op_->allowSceneActivation = true;
}
