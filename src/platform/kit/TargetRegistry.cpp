/*
 * Keeps a list of fighting characters' brains and finds the nearest hostile one by a linear
 * search. An entry can go empty while it is listed, so adding and removing sweep such entries out,
 * while the const queries skip over them.
 */
#include "platform/kit/TargetRegistry.hpp"

#include <algorithm>

#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

TargetRegistry* TargetRegistry::instance() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->system<TargetRegistry>() : nullptr;
}

void TargetRegistry::prune() {
    brains_.erase(std::remove_if(brains_.begin(), brains_.end(), [](const Ref<Behaviour>& r) { return !r; }),
                  brains_.end());
}

void TargetRegistry::add(Behaviour& brain) {
    if (contains(brain)) return;
    prune();
    brains_.emplace_back(&brain);
}

void TargetRegistry::remove(const Behaviour& brain) {
    brains_.erase(std::remove_if(brains_.begin(), brains_.end(),
                                 [&](const Ref<Behaviour>& r) { return !r || r.get() == &brain; }),
                  brains_.end());
}

bool TargetRegistry::contains(const Behaviour& brain) const {
    return std::any_of(brains_.begin(), brains_.end(), [&](const Ref<Behaviour>& r) { return r.get() == &brain; });
}

size_t TargetRegistry::count() const {
    return static_cast<size_t>(
        std::count_if(brains_.begin(), brains_.end(), [](const Ref<Behaviour>& r) { return bool(r); }));
}

RegisteredFighter* TargetRegistry::closestHostile(const Behaviour& self, RegisteredFighter& asker, const Vec3& position,
                                                  float range, int faction) {
    RegisteredFighter* best = nullptr;
    // Starting at the squared range lets one comparison test both range and nearness: with range
    // 10 the limit is 100, so an offset of (6, 0, 8) just counts. On equal distances the later
    // entry wins.
    float bestSq = range * range;
    for (const Ref<Behaviour>& r : brains_) {
        Behaviour* b = r.get();
        if (!b || b == &self) continue;
        // A listed behaviour that is not a RegisteredFighter is passed over.
        auto* f = dynamic_cast<RegisteredFighter*>(b);
        if (!f || f->fighterFaction() == faction || !f->fighterAlive()) continue;
        const Vec3 d = f->fighterTransform().position() - position;
        const float sq = glm::dot(d, d);
        if (sq <= bestSq) {
            bestSq = sq;
            best = f;
        }
    }
    // Told only after the loop, so a callback that adds or removes brains cannot upset the
    // iteration.
    if (best) asker.fighterTargetFound(*best);
    return best;
}

}  // namespace platform
