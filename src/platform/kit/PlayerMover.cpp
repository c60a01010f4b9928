#include "platform/kit/PlayerMover.hpp"

#include <algorithm>

#include "platform/core/Transform.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

void PlayerMover::describe(TypeBuilder<PlayerMover>& t) {
    t.field("height", &PlayerMover::height)
        .field("radius", &PlayerMover::radius)
        .field("eyeHeight", &PlayerMover::eyeHeight)
        .field("leanObj", &PlayerMover::leanObj)
        .field("crouched", &PlayerMover::crouched)
        .field("prone", &PlayerMover::prone)
        .field("sprintActive", &PlayerMover::sprintActive)
        .field("holdingBreath", &PlayerMover::holdingBreath)
        .field("hideWeapon", &PlayerMover::hideWeapon)
        .field("grounded", &PlayerMover::grounded);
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
