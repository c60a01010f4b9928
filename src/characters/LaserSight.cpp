/*
 * Shows or hides the beam object and remembers the last request.
 */
#include "characters/LaserSight.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"

void LaserSight::describe(platform::TypeBuilder<LaserSight>& t) {
    t.LS_FIELD(beam).method("StartLaser", &LaserSight::StartLaser).method("TurnOff", &LaserSight::TurnOff);
}

void LaserSight::StartLaser() {
    // Set even without a beam, so isOn reports the request.
    on_ = true;
    if (auto* b = beam.get()) b->setActive(true);
}

void LaserSight::TurnOff() {
    on_ = false;
    if (auto* b = beam.get()) b->setActive(false);
}
