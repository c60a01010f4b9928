/*
 * Turns a rotor about its y axis, faster with each update until it reaches maxSpeed.
 */
#include "setpieces/ChopperWingsRotator.hpp"

#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"

using namespace platform;

void ChopperWingsRotator::describe(TypeBuilder<ChopperWingsRotator>& t) { t.LS_FIELD(speed).LS_FIELD(maxSpeed); }

void ChopperWingsRotator::start() { speed = 0.0f; }

void ChopperWingsRotator::update() {
    // Grows by 1 per update: 900 takes 900 updates.
    if (speed < maxSpeed) speed += 1.0f;
    transform().rotate(Vec3(0.0f, speed * Time::deltaTime(), 0.0f), true);
}
