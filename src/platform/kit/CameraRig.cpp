/*
 * On awake, fills in the player and weapon links that are still empty and leaves set ones alone.
 */
#include "platform/kit/CameraRig.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void CameraRig::describe(TypeBuilder<CameraRig>& t) {
    t.LS_FIELD(playerObj).LS_FIELD(weaponObj).LS_FIELD(rotating).LS_FIELD(thirdPersonActive);
}

void CameraRig::awake() {
    // A PlayerVitals found through the parents wins; the tag is tried when there is none.
    if (!playerObj) {
        GameObject* p = nullptr;
        if (auto* v = getComponentInParent<PlayerVitals>()) p = &v->gameObject();
        if (!p)
            if (Engine* e = gameObject().engine()) p = e->findWithTag("Player");
        playerObj = Ref<GameObject>(p);
    }
    // Has to come second, as it searches below the player that may just have been found. Without a
    // player or an arsenal the link stays empty.
    if (!weaponObj && playerObj)
        if (auto* a = playerObj->getComponentInChildren<PlayerArsenal>(true))
            weaponObj = Ref<GameObject>(&a->gameObject());
}

}  // namespace platform
