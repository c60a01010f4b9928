/*
 * Works out how canvas groups act on a UI object by walking from it up to the root. One walk
 * visits the live groups nearest first; the alpha query multiplies what it finds, while the two
 * switch queries stop at the first group that is off.
 */
#include "platform/ui/CanvasGroup.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/ComponentKinds.hpp"

namespace platform {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.LS_FIELD(alpha).LS_FIELD(interactable).LS_FIELD(blocksRaycasts).LS_FIELD(ignoreParentGroups);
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
            // Returning false from the callback ends the walk at once, but ignoreParentGroups lets
            // the other groups on the same object have their turn first.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::alphaFor(const GameObject& object) {
    float a = 1.0f;
    forEachGroup(object, [&](const CanvasGroup& g) {
        // A NaN or infinite alpha counts as 1; two nested groups at 0.5 and 0.4 give 0.2.
        a *= std::isfinite(g.alpha) ? std::clamp(g.alpha, 0.0f, 1.0f) : 1.0f;
        return true;
    });
    return a;
}

namespace {
// A switch holds below every group: the first group found with it off settles it.
bool allGroupsHave(const GameObject& object, bool CanvasGroup::*flag) {
    bool on = true;
    forEachGroup(object, [&](const CanvasGroup& g) {
        on = g.*flag;
        return on;
    });
    return on;
}
}  // namespace

bool CanvasGroup::interactableFor(const GameObject& object) {
    return allGroupsHave(object, &CanvasGroup::interactable);
}

bool CanvasGroup::blocksRaycastsFor(const GameObject& object) {
    return allGroupsHave(object, &CanvasGroup::blocksRaycasts);
}

}  // namespace platform
