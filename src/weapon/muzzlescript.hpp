#pragma once
// In the bullet cut-scene: the muzzle flash lights while the cut-scene bullet passes through
// this trigger.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class muzzlescript : public platform::Behaviour {
public:
    static constexpr const char* kBulletTag = "cutbullet";

    platform::Ref<platform::GameObject> Muzzle;

    // The cut-scene plays at the rifle's muzzle, where the real bullet sets off: its props keep
    // to their own layer, which touches nothing else.
    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

    static void describe(platform::TypeBuilder<muzzlescript>& t);
};
