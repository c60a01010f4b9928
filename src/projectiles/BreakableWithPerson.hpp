#pragma once
// A pane with someone behind it: each hit tells who stands there, then breaks the pane as any
// breakable does.
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/scene/Describe.hpp"

class BreakableWithPerson : public platform::BreakableProp {
public:
    using EnemyHit = platform::Event<platform::Transform*, bool, bool, platform::Vec3, platform::Vec3>;
    static inline EnemyHit OnEnemyHit;

    platform::Ref<platform::Transform> enemy;

    BreakableWithPerson() { hitPoints = 150.0f; }
    static void describe(platform::TypeBuilder<BreakableWithPerson>& t);

    void ApplyDamage(float damage);
};
