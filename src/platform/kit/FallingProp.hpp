#pragma once
// A hanging or propped-up object that drops when shot: a sign on one bolt, a pot on a ledge.
// Its rigid body stays kinematic until enough hits land, then falls under gravity.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class Rigidbody;

class FallingProp : public Behaviour {
public:
    Ref<Rigidbody> body;  // the one on this object when empty
    int hitsToFall = 1;
    float tipForce = 1.0f;  // a small push so it does not fall straight down
    SceneEvent<> onFall;

    static void describe(TypeBuilder<FallingProp>& t);

    void ApplyDamage(float damage);
    bool fallen() const { return fallen_; }

private:
    int hits_ = 0;
    bool fallen_ = false;
};

}  // namespace platform
