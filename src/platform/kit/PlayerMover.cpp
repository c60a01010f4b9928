/*
 * Derives world-space points of the player's capsule from its height, radius and eye height.
 * Offsets run along world Y from the object's position, so its rotation does not tilt them.
 */
#include "platform/kit/PlayerMover.hpp"

#include <algorithm>

#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void PlayerMover::describe(TypeBuilder<PlayerMover>& t) {
    t.LS_FIELD(height)
        .LS_FIELD(radius)
        .LS_FIELD(eyeHeight)
        .LS_FIELD(leanObj)
        .LS_FIELD(crouched)
        .LS_FIELD(prone)
        .LS_FIELD(sprintActive)
        .LS_FIELD(holdingBreath)
        .LS_FIELD(hideWeapon)
        .LS_FIELD(grounded);
}

Vec3 PlayerMover::capsuleBottom() const {
    const float r = std::max(0.0f, radius);
    return transform().position() + Vec3(0, std::min(r, height * 0.5f), 0);
}

Vec3 PlayerMover::capsuleTop() const {
    const float r = std::max(0.0f, radius);
    return transform().position() + Vec3(0, std::max(height - r, height * 0.5f), 0);
}

Vec3 PlayerMover::centre() const { return transform().position() + Vec3(0, height * 0.5f, 0); }

Vec3 PlayerMover::eyePosition() const { return transform().position() + Vec3(0, eyeHeight, 0); }

}  // namespace platform
