#pragma once
// The enemy's gun hand. For now it holds what a death switches off: the muzzle flash.
#include "platform/core/Component.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {
class MeshRenderer;
}

class NPCAttack : public platform::Behaviour {
public:
    platform::Ref<platform::MeshRenderer> muzzleFlash;

    static void describe(platform::TypeBuilder<NPCAttack>& t);
};
