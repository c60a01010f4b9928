#pragma once
// A pool of blood left where someone fell: it stays on the ground when the body that spawned it
// is moved or removed.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class BloodSpill : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> transform1;

    static void describe(platform::TypeBuilder<BloodSpill>& t);

protected:
    void onEnable() override;
};
