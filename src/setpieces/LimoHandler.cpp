/*
 * Turns the door to its final local rotation over 0.12 seconds; with no door set, the call does
 * nothing.
 */
#include "setpieces/LimoHandler.hpp"

#include "platform/scene/TypeBuilder.hpp"
#include "platform/tween/Tweens.hpp"

using namespace platform;

void LimoHandler::describe(TypeBuilder<LimoHandler>& t) {
    t.LS_FIELD(doorTransform).LS_FIELD(finalDoorRotation).method("CloseDoor", &LimoHandler::CloseDoor);
}

void LimoHandler::CloseDoor() {
    if (Transform* door = doorTransform.get()) Tweens::localRotate(*door, finalDoorRotation, 0.12f);
}
