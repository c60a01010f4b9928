#pragma once
// A short cut-scene: every AI enemy of the running level stops and reloads at once, then takes
// aim again; the enemies hold fire while it runs.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class AI;

class AllEnemiesReloadAnim : public platform::Behaviour {
public:
    static constexpr float kShootAgainAfter = 2.5f;
    static constexpr float kCutSceneLength = 4.0f;
    static constexpr float kCrossFade = 0.3f;

    void start() override;

    static void describe(platform::TypeBuilder<AllEnemiesReloadAnim>&) {}

private:
    std::vector<platform::Ref<AI>> enemies() const;
    platform::Routine shootAgain(std::vector<platform::Ref<AI>> reloading);
    platform::Routine finish();
};
