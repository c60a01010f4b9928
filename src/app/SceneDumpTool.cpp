/*
 * Loads one scene or prefab into a fresh engine and prints its object trees as text. runDumpScene
 * sets the content root, since names are resolved under it, and then calls dumpScene. The dump is
 * taken in the loader's hook before objects wake, after deferred content has been built, so it
 * shows the objects as loaded.
 */
#include "app/SceneDumpTool.hpp"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/GameSetup.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneDump.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/EventSystem.hpp"

namespace longshot {

using namespace platform;

namespace {

// Builds every deferred line under `g`, outermost first (a built line may defer lines of its own).
bool buildAllDeferred(GameObject& g, std::string& error) {
    if (g.deferredContent() && !buildDeferredContent(g, &error)) {
        error = "'" + g.name() + "': " + error;
        return false;
    }
    // Taken after this object's own content is built, so new children are visited too. It is a
    // copy, so building further down can't disturb the loop.
    const std::vector<Transform*> children = g.transform().children();
    for (Transform* child : children)
        if (!buildAllDeferred(child->gameObject(), error)) return false;
    return true;
}

}  // namespace

bool dumpScene(const std::string& name, std::string& out, std::string& error) {
    // A static initialiser runs once per process, so repeated dumps don't register the components
    // again.
    static const bool registered = [] {
        registerEngineComponents(Registry::instance());
        registerGameComponents(Registry::instance());
        return true;
    }();
    (void)registered;
    Engine engine;
    engine.system<EventSystem>();
    startGame(engine);

    // A scene by its name, or any scene or prefab file by its content name.
    std::string file = name;
    if (!Resources::resolve(file, {".json"})) file = SceneManager::fileFor(name);
    if (!Resources::resolve(file, {".json"})) {
        error = "no scene or prefab \"" + name + "\" under " + Resources::contentRoot();
        return false;
    }

    SceneLoader loader(engine);
    bool dumped = false;
    loader.beforeWake = [&](const std::vector<Ref<GameObject>>& roots) {
        std::vector<const GameObject*> list;
        for (auto& r : roots) {
            GameObject* g = r.get();
            if (!g) continue;
            // Leaving early keeps dumped false with the error set, so dumpScene fails even if the
            // load succeeds.
            if (!buildAllDeferred(*g, error)) return;
            list.push_back(g);
        }
        out = dumpObjectTrees(list);
        dumped = true;
    };
    SceneLoadResult r = loader.load(file);
    // The hook captures locals by reference and is dropped once the load is over.
    loader.beforeWake = nullptr;
    if (!r) {
        error = r.error;
        return false;
    }
    return dumped;
}

int runDumpScene(const Options& options) {
    if (!options.contentDir.empty()) Resources::setContentRoot(options.contentDir);
    std::string out, error;
    if (!dumpScene(options.dumpScene, out, error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return 1;
    }
    // Written by size, so percent signs in the dump are not taken as formatting.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace longshot
