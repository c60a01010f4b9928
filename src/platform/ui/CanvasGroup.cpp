#include "platform/ui/CanvasGroup.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/ui/ComponentKinds.hpp"

namespace platform {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
template <class F>
void forEachGroup(const GameObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto& comp : t->gameObject().components()) {
            if (!(ComponentKinds::of(*comp) & ComponentKinds::CanvasGroupKind)) continue;
            auto* g = static_cast<const CanvasGroup*>(comp.get());
            if (!g->enabled() || g->destroyQueued()) continue;
            if (!f(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::alphaFor(const GameObject& object) {
    float a = 1.0f;
    forEachGroup(object, [&](const CanvasGroup& g) {
        a *= std::isfinite(g.alpha) ? std::clamp(g.alpha, 0.0f, 1.0f) : 1.0f;
        return true;
    });
    return a;
}

bool CanvasGroup::interactableFor(const GameObject& object) {
    bool on = true;
    forEachGroup(object, [&](const CanvasGroup& g) {
        on = g.interactable;
        return on;
    });
    return on;
}

bool CanvasGroup::blocksRaycastsFor(const GameObject& object) {
    bool on = true;
    forEachGroup(object, [&](const CanvasGroup& g) {
        on = g.blocksRaycasts;
        return on;
    });
    return on;
}

}  // namespace platform
