#include "frontend/LoadingScene.hpp"

#include "economy/WeaponList.hpp"
#include "mission/LevelData.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;
using Scene = SessionManager::SceneNameEnum;

namespace {
const char* const kFallbackScene = "GamePlayScene";

// The panel's text does not wrap by itself: break the message at spaces into lines that fit.
std::string wrapped(const std::string& text, size_t width) {
    std::string out, line;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        while (word.size() > width) {  // a long path on its own lines
            if (!line.empty()) out += line + "\n";
            line.clear();
            out += word.substr(0, width) + "\n";
            word.erase(0, width);
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + line;
}

bool sceneExists(const std::string& name) {
    return !name.empty() && Resources::resolve(SceneManager::fileFor(name), {".json"}).has_value();
}
}  // namespace

std::string LoadingScene::sceneNameFor(Scene index) {
    switch (index) {
        case Scene::LoadingScene:
            return "LoadingScene";
        case Scene::MM:
            return "MainMenu";
        case Scene::GamePlayScene:
            return "GamePlayScene";
        case Scene::SplashScene:
            return "SplashScene";
    }
    return "";
}

std::string LoadingScene::targetScene(Scene index) {
    std::string name = sceneNameFor(index);
    // Loading the loading scene again would go round for ever.
    if (name == "LoadingScene") name.clear();
    // The main menu is the game's home: it is opened by its name, never replaced.
    if (index == Scene::MM || sceneExists(name)) return name;
    if (SessionManager::StoredSelectionRefused()) {
        // The gameplay scene has just refused the stored level: opening it again would go round.
        Log::error("loading: no scene '" + name + "' and the selected level is not in the game; nothing to open");
        return "";
    }
    Log::info("loading: no scene " +
              (name.empty() ? "for index " + std::to_string(static_cast<int>(index)) : "'" + name + "'") +
              "; opening " + kFallbackScene);
    return kFallbackScene;
}

void LoadingScene::describe(TypeBuilder<LoadingScene>& t) { t.LS_FIELD(errorPanel).LS_FIELD(errorText); }

std::string LoadingScene::checkRequiredData() {
    std::string error;
    if (!Sniper::WeaponList::Instance()) {
        if (!Sniper::WeaponList::load(error)) return error;
        return "the weapon list cannot be used";
    }
    if (!LevelData::Instance()) {
        if (!LevelData::load(error)) return error;
        return "the level catalogue cannot be used";
    }
    return "";
}

void LoadingScene::start() {
    Time::setTimeScale(1.0f);
    if (auto* panel = errorPanel.get()) panel->setActive(false);
    const std::string target = targetScene(SessionManager::loadingSceneIndex);
    // A mission that cannot fire, or a menu with no weapons or levels to offer, is not worth opening.
    if (target == "GamePlayScene" || target == "MainMenu") {
        if (const std::string problem = checkRequiredData(); !problem.empty()) {
            showContentError(problem);
            return;
        }
    }
    if (target.empty()) return;  // nothing this index may open (a refused level)
    startRoutine(loadNext(target));
}

void LoadingScene::showContentError(const std::string& error) {
    contentError_ = error;
    Log::error("loading: the game cannot start: " + error);
    if (auto* t = errorText.get())
        t->text = "The game cannot start: a file it needs is damaged.\n\n" + wrapped(error, 72);
    if (auto* panel = errorPanel.get()) panel->setActive(true);
}

Routine LoadingScene::loadNext(std::string scene) {
    co_await seconds(kWaitSeconds);
    op_ = SceneManager::current().loadSceneAsync(scene);
    op_->allowSceneActivation = false;
    co_await nextFrame();
    co_await realSeconds(kActivateSeconds);
    if (op_->failed()) {
        showContentError(op_->error());
        co_return;
    }
    op_->allowSceneActivation = true;
    // A file that reads but does not build fails at the switch; this scene then stays.
    std::shared_ptr<AsyncOperation> op = op_;
    auto switched = [op] { return op->isDone(); };
    co_await until(switched);
    if (op->failed()) showContentError(op->error());
}
