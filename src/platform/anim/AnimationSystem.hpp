#pragma once
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/render/Camera.hpp"

namespace platform {

class Animation;
class Animator;

// Drives every live Animation and Animator of an engine once a frame, in the Animate phase, with
// scaled delta time.
class AnimationSystem : public System {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;

    void add(Animation& a);
    void remove(Animation& a);
    void add(Animator& a);
    void remove(Animator& a);

    size_t liveCount() const { return animations_.size() + animators_.size(); }

private:
    void tick();

    Engine& engine_;
    Engine::HookId hook_;
    std::vector<Ref<Animation>> animations_;
    std::vector<Ref<Animator>> animators_;
    std::vector<ViewFrustum> views_;
};

}  // namespace platform
