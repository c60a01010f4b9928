/*
 * Turns a car's wheels each frame for as long as isActive is set, at a rate taken from the path
 * follower that moves the car. StopCar and TurnOffColliders both clear that flag, and nothing here
 * sets it again. The other methods are published by name in describe and act on references that
 * may be empty, in which case that part is skipped.
 */
#include "setpieces/SimpleVehicle.hpp"

#include "characters/CharacterBehaviour.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "platform/tween/Tweens.hpp"
#include "util/SceneProps.hpp"

using namespace platform;

void SimpleVehicle::describe(TypeBuilder<SimpleVehicle>& t) {
    t.LS_FIELD(wheelsArray)
        .LS_FIELD(splineMoveObj)
        .LS_FIELD(doorTransform)
        .LS_FIELD(finalDoorRotation)
        .LS_FIELD(isActive)
        .method("StopCar", &SimpleVehicle::StopCar)
        .method("OpenDoor", &SimpleVehicle::OpenDoor)
        .method("ReachedEndPoint_LevelFailed", &SimpleVehicle::ReachedEndPoint_LevelFailed)
        .method("TurnOffColliders", &SimpleVehicle::TurnOffColliders);
}

void SimpleVehicle::update() {
    if (!isActive) return;
    const PathFollower* route = splineMoveObj.get();
    // The turn follows the route's speed: 5 at a frame of 0.02 s gives 5 * 100 * 0.02 = 10
    // degrees. Without a route the turn is 0.
    const float degrees = (route ? route->speed : 0.0f) * 100.0f * Time::deltaTime();
    for (auto& w : wheelsArray)
        if (Transform* wheel = w.get()) wheel->rotate(Vec3(degrees, 0.0f, 0.0f));
}

void SimpleVehicle::StopCar(GameObject* passenger) {
    isActive = false;
    if (passenger) {
        passenger->setActive(true);
        if (auto* cb = passenger->getComponent<CharacterBehaviour>()) cb->startCharacterBehaviour();
    }
    if (PathFollower* route = splineMoveObj.get()) route->stop();
    // The Rotate components below the car run apart from isActive, so they need their own stop.
    for (Rotate* r : gameObject().getComponentsInChildren<Rotate>()) r->StopRotation(0.0f);
}

void SimpleVehicle::OpenDoor() {
    if (Transform* door = doorTransform.get()) Tweens::localRotate(*door, finalDoorRotation, 0.25f);
}

void SimpleVehicle::ReachedEndPoint_LevelFailed() {
    if (OnEnemyCarEscaped.hasSubscribers()) OnEnemyCarEscaped.raise();
}

void SimpleVehicle::TurnOffColliders() {
    isActive = false;
    for (auto& w : wheelsArray)
        if (Transform* wheel = w.get())
            if (auto* box = wheel->gameObject().getComponent<BoxCollider>()) box->setEnabled(false);
}
