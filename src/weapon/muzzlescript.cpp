#include "weapon/muzzlescript.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void muzzlescript::describe(TypeBuilder<muzzlescript>& t) { t.LS_FIELD(Muzzle); }

void muzzlescript::onTriggerEnter(Collider& other) {
    if (!other.compareTag(kBulletTag)) return;
    if (GameObject* m = Muzzle.get()) m->setActive(true);
}

void muzzlescript::onTriggerExit(Collider& other) {
    if (!other.compareTag(kBulletTag)) return;
    if (GameObject* m = Muzzle.get()) m->setActive(false);
}
