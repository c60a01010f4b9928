/*
 * Makes the animation module known to the platform: first the file loaders for clips and
 * controllers, then the two component types that play them.
 */
#include "platform/anim/AnimComponents.hpp"

#include "platform/anim/Animation.hpp"
#include "platform/anim/AnimationClip.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/anim/AnimatorController.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

void registerAnimComponents(Registry& registry) {
    AnimationClip::registerLoader();
    AnimatorController::registerLoader();
    registry.add<Animation>();
    registry.add<Animator>();
}

}  // namespace platform
