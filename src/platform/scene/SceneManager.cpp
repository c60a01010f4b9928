/*
 * Switches the engine from one scene to another, either at once, at the end of the frame or in
 * steps over several frames. Requests are only recorded when made; the end-of-frame hook picks
 * them up, the plain one first, then the async ones. Each path ends in activate(), which builds
 * the new objects, removes the old roots and raises sceneLoaded.
 */
#include "platform/scene/SceneManager.hpp"

#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

namespace {
// After the frame's destroys and every other end-of-frame hook: the switch is the last thing.
constexpr int kSwitchOrder = 1000;
// Share of progress() the reading takes, by stage: the main file, then what it includes.
constexpr float kReadProgress = 0.45f;
constexpr float kReadyProgress = 0.9f;
}  // namespace

// Defined here, where SceneLoader is a complete type, because destroying loader_ needs its full
// definition.
AsyncOperation::AsyncOperation() = default;
AsyncOperation::~AsyncOperation() = default;

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    engine_.methodInvoker = [](Component& c, const std::string& method) { return callMethod(c, method, Arg::none()); };
    hook_ = engine_.addHook(Phase::EndOfFrame, kSwitchOrder, [this] { endOfFrame(); });
}

// The hook's lambda holds `this`, so it must not outlive the manager.
SceneManager::~SceneManager() { engine_.removeHook(hook_); }

SceneManager& SceneManager::current() { return Engine::current().system<SceneManager>(); }

void SceneManager::dontDestroyOnLoad(GameObject& object) {
    if (Engine* e = object.engine()) e->setPersistent(object);
}

void SceneManager::loadScene(const std::string& name) { pending_ = name; }

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    op->requestedFrame_ = engine_.clock().state().frameCount;
    op->loader_ = std::make_unique<SceneLoader>(engine_);
    async_.push_back(op);
    return op;
}

SceneLoadResult SceneManager::loadSceneNow(const std::string& name) {
    SceneLoader loader(engine_);
    return activate(name, loader);
}

SceneLoadResult SceneManager::activate(const std::string& name, SceneLoader& loader) {
    // The new scene is built beside the old one and the old one goes only once the new one is
    // complete, so that a broken file leaves the current scene running.
    std::vector<Ref<GameObject>> old;
    for (GameObject* r : engine_.roots())
        if (!r->persistent()) old.emplace_back(r);
    loader.setParent(nullptr);
    loader.ignoreForReferences(old);
    loader.beforeWake = [this, &old](const std::vector<Ref<GameObject>>&) {
        for (auto& r : old)
            if (GameObject* g = r.get()) engine_.destroyImmediate(*g);
        engine_.clock().levelLoaded();
    };
    SceneLoadResult result = loader.load(fileFor(name));
    // The lambda refers to the local `old`, and an async operation's loader lives on after this
    // call.
    loader.beforeWake = nullptr;
    if (!result) {
        Log::error("scene '" + name + "' not loaded: " + result.error);
        return result;
    }
    active_ = name;
    Log::info("scene '" + name + "' loaded");
    sceneLoaded.raise(name);
    return result;
}

void SceneManager::endOfFrame() {
    if (pending_) {
        // Cleared before loading, so that a loadScene() from a sceneLoaded handler is kept for the
        // next frame's end.
        const std::string name = std::move(*pending_);
        pending_.reset();
        loadSceneNow(name);
    }
    if (async_.empty()) return;
    const int64_t frame = engine_.clock().state().frameCount;
    bool switched = false;
    auto ops = async_;  // a sceneLoaded handler may ask for another load
    for (auto& op : ops) {
        if (op->done_ || op->requestedFrame_ >= frame) continue;
        std::string error;
        // `continue` leaves the operation for a later frame; `break` finishes it, failed or not.
        // Requested in frame 10, it reads its files at the end of 11 and can switch at the end of
        // 12; while activation is not allowed it stays at 0.9.
        switch (op->stage_) {
            case 0:
                if (!op->loader_->preload(fileFor(op->sceneName_), error)) break;
                op->stage_ = 1;
                op->progress_ = kReadProgress;
                continue;
            case 1:
                op->stage_ = 2;
                op->progress_ = kReadyProgress;
                [[fallthrough]];
            default:
                // At most one async operation switches per frame; another that is ready waits for
                // the next.
                if (!op->allowSceneActivation || switched) continue;
                switched = true;
                if (SceneLoadResult r = activate(op->sceneName_, *op->loader_); !r) error = r.error;
                break;
        }
        if (!error.empty()) {
            op->error_ = error;
            // From stage 2 on, activate() has already logged the failure.
            if (op->stage_ < 2) Log::error("scene '" + op->sceneName_ + "' not loaded: " + error);
        }
        op->done_ = true;
        op->progress_ = 1.0f;
        // Callers may keep the operation, so the loader and its cached files are released now.
        op->loader_.reset();
    }
    std::erase_if(async_, [](const std::shared_ptr<AsyncOperation>& op) { return op->done_; });
}

}  // namespace platform
