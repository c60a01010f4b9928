#include "platform/anim/AnimationSystem.hpp"

#include <algorithm>

#include "platform/anim/Animation.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/RenderWorld.hpp"

namespace platform {

// Animation runs ahead of tweens, paths and navigation in the same phase.
constexpr int kAnimateOrder = -100;

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    hook_ = engine_.addHook(Phase::Animate, kAnimateOrder, [this] { tick(); });
}

AnimationSystem::~AnimationSystem() { engine_.removeHook(hook_); }

template <class T>
static void addOnce(std::vector<Ref<T>>& list, T& item) {
    for (auto& r : list)
        if (r.get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
static void removeFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

void AnimationSystem::add(Animation& a) { addOnce(animations_, a); }
void AnimationSystem::remove(Animation& a) { removeFrom(animations_, a); }
void AnimationSystem::add(Animator& a) { addOnce(animators_, a); }
void AnimationSystem::remove(Animator& a) { removeFrom(animators_, a); }

void AnimationSystem::tick() {
    const float dt = engine_.clock().state().deltaTime;
    const float realDt = engine_.clock().state().unscaledDeltaTime;
    // What the cameras see this frame, for animations that rest out of view.
    views_.clear();
    if (auto* world = engine_.findSystem<RenderWorld>())
        for (Camera* c : world->cameras)
            if (c->isActiveAndEnabled()) views_.push_back(c->frustum());
    // Event receivers may switch animations on or off, or destroy objects: walk copies.
    const auto animations = animations_;
    for (const auto& r : animations)
        if (Animation* a = r.get(); a && a->isActiveAndEnabled()) a->tick(dt, views_);
    const auto animators = animators_;
    for (const auto& r : animators)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->tick(a->unscaledTime ? realDt : dt);
}

}  // namespace platform
