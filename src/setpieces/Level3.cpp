/*
 * Sends a living character off along a route and blends his animation into the named clip; route
 * and clip are each optional.
 */
#include "setpieces/Level3.hpp"

#include "characters/CharacterBehaviour.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void Level3::describe(TypeBuilder<Level3>& t) {
    t.LS_FIELD(characterBehaviour)
        .LS_FIELD(splineMove)
        .LS_FIELD(animation)
        .LS_FIELD(animationName)
        .method("OnAlertFilesGuy", &Level3::OnAlertFilesGuy);
}

void Level3::OnAlertFilesGuy() {
    CharacterBehaviour* cb = characterBehaviour.get();
    if (!cb || cb->isDead) return;
    if (PathFollower* path = splineMove.get()) {
        // The follower is enabled before it is started, since it may be disabled until the alert.
        path->setEnabled(true);
        path->startFollowing();
    }
    if (Animation* a = animation.get(); a && !animationName.empty()) a->crossFade(animationName, kCrossFadeSeconds);
}
