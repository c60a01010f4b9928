#pragma once
// Moves every enabled PathFollower once a frame in the Animate phase, with scaled time.
#include <vector>

#include "platform/core/Engine.hpp"

namespace platform {

class PathFollower;

class PathSystem : public System {
public:
    // After the tweens among the Animate hooks.
    static constexpr int kHookOrder = 300;

    explicit PathSystem(Engine& engine);
    ~PathSystem() override;
    PathSystem(const PathSystem&) = delete;
    PathSystem& operator=(const PathSystem&) = delete;

    void add(PathFollower& follower);
    void remove(PathFollower& follower);
    void step(float seconds);

private:
    Engine& engine_;
    Engine::HookId hook_;
    std::vector<Ref<PathFollower>> followers_;
};

}  // namespace platform
