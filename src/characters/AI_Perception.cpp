// Does the character notice the player now? Hearing first, then sight. Sight is a distance and a
// facing test only: walls and cars do not hide the player from an enemy.
#include "characters/AI.hpp"
#include "platform/time/Time.hpp"

using namespace platform;

void AI::CanSeeTarget() {
    const Vec3 eye = eyePoint();
    const float now = Time::time();

    if (factionNum != 1 || playerAttacked) {
        Transform* p = playerTransform.get();
        const float h = p ? glm::length(p->position() - eye) : 0.0f;
        if (!heardPlayer && !huntPlayer && h < listenRange && (!target || targetIsPlayer())) {
            pursueTarget = true;
            heardPlayer = true;
            return;
        }
    }

    if (!targetIsPlayer()) {
        targetVisible = false;
        return;
    }
    targetPos = targetEyePoint();
    const Vec3 d = targetPos - eye;
    targetDistance = glm::length(d);
    targetDirection = targetDistance > 1e-6f ? d / targetDistance : Vec3(0.0f);
    if (targetDistance > attackRangeAmt) {
        targetVisible = false;
        return;
    }
    const bool calm = !huntPlayer && timeout < now && now - attackedTime > kHitAlertSeconds && !heardPlayer;
    if (calm && glm::dot(targetDirection, transform().forward()) < kBehindDot) {
        playerIsBehind = true;
        targetVisible = false;
        return;
    }
    playerIsBehind = false;
    pursueTarget = false;
    targetVisible = true;
}
