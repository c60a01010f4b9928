/*
 * Shows the Muzzle object while a collider tagged as the cut-scene bullet is inside the trigger,
 * and hides it when that collider leaves.
 */
#include "weapon/muzzlescript.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "util/PhysicsLayers.hpp"

using namespace platform;

void muzzlescript::describe(TypeBuilder<muzzlescript>& t) { t.LS_FIELD(Muzzle); }

// The cut-scene layer skips itself in the loop, so its own bullet and trigger can still meet.
void muzzlescript::awake() {
    // Without this the flying bullet would take the cut-scene's trigger or bullet for its target.
    for (int layer = 0; layer < 32; ++layer)
        if (layer != PhysicsLayer::CutScene) Physics::ignoreLayerCollision(PhysicsLayer::CutScene, layer);
}

void muzzlescript::onTriggerEnter(Collider& other) {
    if (!other.compareTag(kBulletTag)) return;
    // With no object behind Muzzle the bullet passes without a flash.
    if (GameObject* m = Muzzle.get()) m->setActive(true);
}

void muzzlescript::onTriggerExit(Collider& other) {
    if (!other.compareTag(kBulletTag)) return;
    if (GameObject* m = Muzzle.get()) m->setActive(false);
}
