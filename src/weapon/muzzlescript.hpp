#pragma once
// In the bullet cut-scene: the muzzle flash lights while the cut-scene bullet passes through
// this trigger.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class muzzlescript : public platform::Behaviour {
public:
    static constexpr const char* kBulletTag = "cutbullet";

    platform::Ref<platform::GameObject> Muzzle;

    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

    static void describe(platform::TypeBuilder<muzzlescript>& t);
};
