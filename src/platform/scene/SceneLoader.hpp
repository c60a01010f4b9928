#pragma once
// Builds scene and prefab files into an engine.
//
//   {"objects": [
//     {"name": "Player", "position": [0, 1.7, 0], "components": [{"type": "PlayerVitals", "health": 100}],
//      "children": [{"name": "WeaponHolder"}]},
//     {"prefab": "prefabs/Civilian", "name": "Walker", "position": [4, 0, 9],
//      "components": [{"type": "Walker", "speed": 1.2}],          // merged into the prefab's root
//      "overrides": {"Body#MeshRenderer": {"color": "#aa3322"}}}, // deeper inside ("." is the root)
//     {"include": "scenes/parts/Street"},                          // splices that file's objects here
//     {"prefab": "prefabs/kit/Building", "params": {"storeys": 9}}, // a prefab with parameters
//     {"name": "Levels", "wire": {"ScriptedCharacterDamage.OnDie": [  // adds these bindings to that
//        {"target": "GameManager#GamePlayManager", "method": "ScriptedCharacterDamage_onDie"}]}}  // event of
//   ]}                                                             // every such component below
//
// "deferChildren": true on an object entry builds each child line that has a name and
// "active": false as an empty stand-in with that header; the line itself is built into the
// stand-in the first time it is activated, or in the same load when a component asks for it
// before waking (Component::deferredContentNeeded). The parent's "wire" (and those above it)
// still reaches what is built. A reference from outside such a line into its content is refused
// with a load error; a reference to the stand-in itself is good, and stays good once it is built.
//
// Prefab parameters are described in PrefabParams.hpp. A component entry or override may add to a
// scene event instead of replacing it: {"OnDie+": [{"target": ..., "method": ...}]}.
//
// References are paths from the scene root ("Player/WeaponHolder#Rifle"); inside a prefab file a
// path starting with "./" is taken from that prefab's root. A path always reads in the file it is
// written in: the components and overrides an instance entry gives are the including file's words.
//
// Every object of a load is built under one activation batch: references are set before any
// awake or onEnable runs. A load that fails leaves nothing behind and reports one message naming
// the file, the JSON path and the problem.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/scene/Prefab.hpp"
#include "platform/scene/SceneFile.hpp"

namespace platform {

struct SceneLoadResult {
    bool ok = false;
    std::string error;                   // one line when !ok
    std::vector<Ref<GameObject>> roots;  // the top-level objects built, in file order
    explicit operator bool() const { return ok; }
};

class SceneLoader {
public:
    explicit SceneLoader(Engine& engine);

    // Top-level objects go under `parent` (null: scene roots).
    void setParent(Transform* parent) { parent_ = parent; }
    // Objects that references of this load must not resolve to (the scene being replaced).
    void ignoreForReferences(std::vector<Ref<GameObject>> objects) { ignored_ = std::move(objects); }
    // Runs after every object is built and every reference set, before any of them wakes.
    std::function<void(const std::vector<Ref<GameObject>>&)> beforeWake;

    // Reads a file and every file it includes or instantiates, building nothing, so that a later
    // load() only builds. False with the load's message when something cannot be read.
    bool preload(const std::string& name, std::string& error);

    // Builds a scene or prefab file by content name ("scenes/Sandbox").
    SceneLoadResult load(const std::string& name);
    // Builds a scene or prefab from a text in memory, as if it were the file `name` (fuzz tests,
    // tools); the files it includes or instantiates come from content as usual.
    SceneLoadResult loadFromText(const std::string& name, const std::string& text);
    // Builds a prefab's root object (and everything under it).
    SceneLoadResult instantiate(const Prefab& prefab);
    // Builds the content of an object whose parent deferred it, in place: the object keeps its
    // identity, so what refers to it stays good. Nothing to do for any other object.
    SceneLoadResult buildDeferred(GameObject& object);

private:
    bool preloadFile(const std::string& name, const std::string& from, std::vector<std::string>& seen,
                     std::string& error);
    bool preloadEntries(const SceneFile& file, json::Value entries, const std::string& path,
                        std::vector<std::string>& seen, std::string& error);

    Engine& engine_;
    Transform* parent_ = nullptr;
    std::vector<Ref<GameObject>> ignored_;
    std::map<std::string, std::shared_ptr<const SceneFile>> files_;
    std::map<std::string, std::shared_ptr<const Prefab>> expanded_;  // prefabs with parameters, by values
    friend class SceneBuild;
};

// Builds `object`'s deferred content now if it has any, as its first activation would (tools and
// tests that look into every level). False, with the load's message, when it cannot be built.
bool buildDeferredContent(GameObject& object, std::string* error = nullptr);

}  // namespace platform
