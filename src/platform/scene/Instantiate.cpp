/*
 * Builds new game objects either from a prefab, through a SceneLoader, or by copying a live object
 * tree. The overloads reduce to two internal functions that take an optional pose and return null
 * after logging when they cannot proceed. Copying a tree takes two passes: the first creates
 * objects and components and records which copy belongs to which original, the second copies
 * fields and uses that record to redirect references. Root name and pose are set before the new
 * objects wake.
 */
#include "platform/scene/Instantiate.hpp"

#include <optional>
#include <unordered_map>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/SceneLoader.hpp"

namespace platform {

namespace {

struct Pose {
    Vec3 position;
    Quat rotation;
};

GameObject* fromPrefab(const Prefab& prefab, const std::optional<Pose>& pose, Transform* parent) {
    // The parent's engine wins over the current one, so new objects join the engine their parent
    // belongs to.
    Engine* engine = parent && parent->gameObject().engine() ? parent->gameObject().engine() : Engine::currentOrNull();
    if (!engine) {
        Log::error("instantiate '" + prefab.name() + "': no engine is running");
        return nullptr;
    }
    SceneLoader loader(*engine);
    loader.setParent(parent);
    // Name and pose are applied in this hook because the objects have already woken once
    // instantiate() returns.
    loader.beforeWake = [&](const std::vector<Ref<GameObject>>& roots) {
        if (roots.empty() || !roots[0]) return;
        GameObject& g = *roots[0];
        g.setName(g.name() + "(Clone)");
        if (pose) g.transform().setPositionAndRotation(pose->position, pose->rotation);
    };
    SceneLoadResult r = loader.instantiate(prefab);
    if (!r) {
        Log::error(r.error);
        return nullptr;
    }
    return r.roots.empty() ? nullptr : r.roots[0].get();
}

class CloneTable final : public CloneMap {
public:
    std::unordered_map<const Object*, Object*> map;
    // An object outside the copied tree has no entry and comes back unchanged, as does null, so
    // outside references keep their target.
    Object* remap(Object* original) const override {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

struct CopyJob {
    const Component* from;
    Component* to;
    const TypeInfo* type;
};

// Creates the copy of src before descending, so each child has a parent to go under. Field copies
// are only queued in jobs, since a field may refer to an object that comes later in the walk.
GameObject& copyTree(Engine& engine, GameObject& src, Transform* parent, CloneTable& table,
                     std::vector<CopyJob>& jobs) {
    GameObject& g = engine.createObject(src.name(), parent);
    g.setTag(src.tag());
    g.setLayer(src.layer());
    g.setActive(src.activeSelf());
    g.transform().setLocalPosition(src.transform().localPosition());
    g.transform().setLocalRotation(src.transform().localRotation());
    g.transform().setLocalScale(src.transform().localScale());
    table.map[&src] = &g;
    // The transform comes with the new object and not from attach(), so it needs its own entry for
    // references to it to be redirected.
    table.map[&src.transform()] = &g.transform();
    for (auto& c : src.components()) {
        if (c->destroyQueued()) continue;
        const TypeInfo* type = Registry::instance().typeOf(*c);
        if (!type || !type->create) {
            Log::warning("instantiate '" + src.name() + "': component " +
                         (c->typeName().empty() ? std::string("of an unregistered type") : c->typeName()) +
                         " cannot be copied and is left out");
            continue;
        }
        Component& copy = g.attach(type->create());
        copy.setEnabled(c->enabled());
        table.map[c.get()] = &copy;
        jobs.push_back({c.get(), &copy, type});
    }
    for (Transform* child : src.transform().children())
        if (!child->gameObject().destroyQueued()) copyTree(engine, child->gameObject(), &g.transform(), table, jobs);
    return g;
}

GameObject* fromObject(GameObject& original, const std::optional<Pose>& pose, Transform* parent) {
    Engine* engine = original.engine() ? original.engine() : Engine::currentOrNull();
    if (!engine || !original.alive()) {
        Log::error("instantiate: the original is not in a running engine");
        return nullptr;
    }
    // Under the original, the walk would meet the new copy among the children it is still going
    // through. With parent cleared, the copy goes to the top of the scene.
    if (parent && parent->isChildOf(original.transform())) {
        Log::warning("instantiate '" + original.name() + "': a copy cannot go under the original itself");
        parent = nullptr;
    }
    CloneTable table;
    std::vector<CopyJob> jobs;
    GameObject* root = nullptr;
    {
        // The batch lasts until the closing brace, after fields, name and pose are set, so nothing
        // wakes half filled.
        Engine::ActivationBatch batch(*engine);
        root = &copyTree(*engine, original, parent, table, jobs);
        for (const CopyJob& j : jobs)
            j.type->copyFields(selfPointer(j.to), selfPointer(const_cast<Component*>(j.from)), table);
        root->setName(original.name() + "(Clone)");
        // With a parent and no pose, the local values from copyTree() stand: local position (1, 0,
        // 0) stays (1, 0, 0) relative to the new parent.
        if (pose) {
            root->transform().setPositionAndRotation(pose->position, pose->rotation);
        } else if (!parent) {
            // A copy at the top of the scene stands where the original stands in the world.
            root->transform().setPositionAndRotation(original.transform().position(), original.transform().rotation());
        }
    }
    return root;
}

}  // namespace

GameObject* instantiate(const Prefab& prefab, Transform* parent) { return fromPrefab(prefab, std::nullopt, parent); }

GameObject* instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
    return fromPrefab(prefab, Pose{position, rotation}, parent);
}

GameObject* instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent) {
    if (!prefab) {
        Log::error("instantiate: no prefab given");
        return nullptr;
    }
    return instantiate(*prefab, parent);
}

GameObject* instantiate(const std::shared_ptr<Prefab>& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    if (!prefab) {
        Log::error("instantiate: no prefab given");
        return nullptr;
    }
    return instantiate(*prefab, position, rotation, parent);
}

GameObject* instantiate(GameObject& original, Transform* parent) { return fromObject(original, std::nullopt, parent); }

GameObject* instantiate(GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    return fromObject(original, Pose{position, rotation}, parent);
}

namespace detail {
// If two components of the same type precede the original, rank is 2, and the second loop counts
// down past two matches and returns the third. A null clone gives null, so the header's templates
// can pass on a failed copy unchecked.
Component* counterpart(const Component& original, GameObject* clone) {
    if (!clone) return nullptr;
    const GameObject& src = original.gameObject();
    if (&original == &src.transform()) return &clone->transform();
    // Same type, same rank among components of that type.
    int rank = 0;
    for (auto& c : src.components()) {
        if (c.get() == &original) break;
        if (c->typeName() == original.typeName()) ++rank;
    }
    for (auto& c : clone->components())
        if (c->typeName() == original.typeName() && rank-- == 0) return c.get();
    return nullptr;
}
}  // namespace detail

}  // namespace platform
