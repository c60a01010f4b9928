/*
 * Writes one number into the hearing, shooting and attack ranges of the AI beside it: 0 on awake,
 * then 1000 after four seconds; without an AI nothing changes.
 */
#include "setpieces/level9robbery.hpp"

#include "characters/AI.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void level9robbery::describe(TypeBuilder<level9robbery>&) {}

void level9robbery::awake() {
    setRanges(0.0f);
    startRoutine(turnDangerous());
}

Routine level9robbery::turnDangerous() {
    co_await seconds(kHarmlessSeconds);
    setRanges(kDangerousRange);
}

void level9robbery::setRanges(float range) {
    if (AI* ai = getComponent<AI>()) {
        ai->listenRange = range;
        ai->shootRange = range;
        ai->attackRange = range;
    }
}
