/*
 * Hands out copies of template objects and takes them back for reuse. spawn prefers an idle copy,
 * builds one while the ring is below its cap, and otherwise reclaims the oldest. Copies return
 * through putBack, whether from recycle, recycleAll, the lifetime check in update or that
 * reclaiming. The slots keep each copy's state, and a copy destroyed elsewhere is dropped from its
 * ring at the next spawn for that template.
 */
#include "platform/kit/ObjectPool.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"

namespace platform {

void ObjectPool::describe(TypeBuilder<ObjectPool>& t) {
    t.LS_FIELD(poolObjects).LS_FIELD(poolSize).LS_FIELD(lifetime).method("RecycleAll", &ObjectPool::recycleAll);
}

// Grows the list to match the templates and never shrinks it, so an index checked against
// poolObjects is valid here.
std::vector<std::vector<ObjectPool::Slot>>& ObjectPool::rings() {
    if (rings_.size() < poolObjects.size()) rings_.resize(poolObjects.size());
    return rings_;
}

GameObject* ObjectPool::spawn(int index, const Vec3& position, const Quat& rotation) {
    if (index < 0 || index >= static_cast<int>(poolObjects.size()) || !poolObjects[index]) {
        Log::debug("ObjectPool: no pooled object " + std::to_string(index) + " on " + name());
        return nullptr;
    }
    auto& ring = rings()[index];
    std::erase_if(ring, [](const Slot& s) { return !s.object; });  // copies destroyed by others

    Slot* slot = nullptr;
    for (auto& s : ring)
        if (!s.out) {
            slot = &s;
            break;
        }
    const int cap = std::max(1, poolSize);
    if (!slot && static_cast<int>(ring.size()) < cap) {
        GameObject* copy = instantiate(*poolObjects[index], position, rotation);
        if (!copy) return nullptr;
        // Starts inactive so that a new copy goes through the same pose-then-activate steps below
        // as a reused one.
        copy->setActive(false);
        ring.push_back(Slot{Ref<GameObject>(copy), 0.0f, false, 0});
        slot = &ring.back();
    }
    // The cap is at least 1, so a ring that reaches this point cannot be empty and min_element
    // finds a slot.
    if (!slot) {
        // Every copy is out: the oldest one comes back for this shot.
        slot = &*std::min_element(ring.begin(), ring.end(),
                                  [](const Slot& a, const Slot& b) { return a.order < b.order; });
        putBack(*slot);
    }
    GameObject* go = slot->object.get();
    // Detached first, so the pose is not tied to a parent the copy picked up while in use; scale
    // is reset from the template for the same reason.
    go->transform().setParent(nullptr, false);
    go->transform().setPositionAndRotation(position, rotation);
    go->transform().setLocalScale(poolObjects[index]->transform().localScale());
    go->setActive(true);
    slot->out = true;
    slot->spawnedAt = Time::time();
    // The counter orders copies spawned in the same frame, which share one spawnedAt.
    slot->order = nextOrder_++;
    return go;
}

void ObjectPool::putBack(Slot& slot) {
    slot.out = false;
    GameObject* go = slot.object.get();
    if (!go) return;
    // Motion is cleared here so the next spawn does not inherit the old speed or spin.
    if (auto* rb = go->getComponent<Rigidbody>()) {
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
    }
    go->setActive(false);
}

void ObjectPool::recycle(GameObject& object) {
    for (auto& ring : rings_)
        for (auto& s : ring)
            if (s.object.get() == &object && s.out) putBack(s);
}

void ObjectPool::recycleAll() {
    for (auto& ring : rings_)
        for (auto& s : ring)
            if (s.out) putBack(s);
}

int ObjectPool::pooledCount(int index) const {
    // Tests rings_ rather than poolObjects, because a template that was never spawned may have no
    // ring yet; it counts as 0.
    if (index < 0 || index >= static_cast<int>(rings_.size())) return 0;
    return static_cast<int>(std::count_if(rings_[index].begin(), rings_[index].end(),
                                          [](const Slot& s) { return static_cast<bool>(s.object); }));
}

int ObjectPool::activeCount(int index) const {
    if (index < 0 || index >= static_cast<int>(rings_.size())) return 0;
    return static_cast<int>(
        std::count_if(rings_[index].begin(), rings_[index].end(), [](const Slot& s) { return s.object && s.out; }));
}

void ObjectPool::update() {
    const float now = Time::time();
    for (auto& ring : rings_)
        for (auto& s : ring)
            if (s.out && now - s.spawnedAt >= lifetime) putBack(s);
}

// Spawned copies have no parent, so they would not go away with the pool's object and must be
// destroyed one by one.
void ObjectPool::onDestroy() {
    if (Engine* e = gameObject().engine())
        for (auto& ring : rings_)
            for (auto& s : ring)
                if (GameObject* go = s.object.get()) e->destroy(*go);
    rings_.clear();
}

}  // namespace platform
