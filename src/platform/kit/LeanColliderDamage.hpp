#pragma once
// The collider the player leans out with. Enemy fire that lands on it is reported here as well
// as on the player's health, so a level can react to shots at the exposed shoulder.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class LeanColliderDamage : public Behaviour {
public:
    float damageTaken = 0.0f;  // total so far
    int hits = 0;
    SceneEvent<> onHit;

    void ApplyDamage(float damage);

    static void describe(TypeBuilder<LeanColliderDamage>& t);
};

}  // namespace platform
