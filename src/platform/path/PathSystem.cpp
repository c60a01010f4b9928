/*
 * Keeps a list of followers and advances the enabled ones from an engine hook. Removal only blanks
 * an entry, and the next step sweeps blanks out before it moves anything.
 */
#include "platform/path/PathSystem.hpp"

#include <algorithm>

#include "platform/path/PathFollower.hpp"

namespace platform {

PathSystem::PathSystem(Engine& engine) : engine_(engine) {
    hook_ = engine_.addHook(Phase::Animate, kHookOrder, [this] { step(engine_.clock().state().deltaTime); });
}

PathSystem::~PathSystem() { engine_.removeHook(hook_); }

void PathSystem::add(PathFollower& follower) {
    for (auto& f : followers_)
        if (f.get() == &follower) return;
    followers_.emplace_back(&follower);
}

void PathSystem::remove(PathFollower& follower) {
    for (auto& f : followers_)
        if (f.get() == &follower) f = nullptr;
}

void PathSystem::step(float seconds) {
    std::erase_if(followers_, [](const Ref<PathFollower>& f) { return !f; });
    // Written as a negated test so that NaN is turned away along with zero and negative time.
    if (!(seconds > 0.0f)) return;
    // A handler may add or remove followers while they move: walk a copy.
    const auto list = followers_;
    for (auto& f : list)
        if (PathFollower* p = f.get(); p && p->isActiveAndEnabled()) p->advance(seconds);
}

}  // namespace platform
