/*
 * Drives a backup car through methods registered by name: StartCarBehaviour sets it going after a
 * delay, the door methods start short rotation tweens, and the two end-point methods stop the
 * wheels and report the outcome through events. Whether the finishing bullet is in flight is asked
 * through a delegate, and the answer decides both CloseDoor and the failure ending.
 */
#include "setpieces/CarBackupManager.hpp"

#include "characters/CharacterBehaviour.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/tween/Tweens.hpp"
#include "util/SceneProps.hpp"

using namespace platform;

namespace {
constexpr float kDoorSeconds = 0.25f;

void turnDoor(Transform* door, const Vec3& to) {
    if (door) Tweens::localRotate(*door, to, kDoorSeconds);
}
}  // namespace

void CarBackupManager::describe(TypeBuilder<CarBackupManager>& t) {
    t.LS_FIELD(PoliceCar)
        .LS_FIELD(waitBeforeBackupTime)
        .LS_FIELD(finalDoorRotation)
        .LS_FIELD(leftDoorRotation)
        .LS_FIELD(rightDoorRotation)
        .LS_FIELD(closeDoorRotation)
        .LS_FIELD(doorTransform)
        .LS_FIELD(LeftdoorTransform)
        .LS_FIELD(RightdoorTransform)
        .LS_FIELD(Wheels)
        .LS_FIELD(isPrison)
        .method("StartCarBehaviour", &CarBackupManager::StartCarBehaviour)
        .method("OpenDoor", &CarBackupManager::OpenDoor)
        .method("OpenLeftDoor", &CarBackupManager::OpenLeftDoor)
        .method("OpenRightDoor", &CarBackupManager::OpenRightDoor)
        .method("CloseDoor", &CarBackupManager::CloseDoor)
        .method("StopWheels", &CarBackupManager::StopWheels)
        .method("ReachedEndPoint_LevelFailed", &CarBackupManager::ReachedEndPoint_LevelFailed)
        .method("ReachedEndPoint_BackupArrived", &CarBackupManager::ReachedEndPoint_BackupArrived);
}

// With nobody to answer, the result is false and the delegate is not raised.
bool CarBackupManager::lastBulletInFlight() { return IsLastBulletFired.hasSubscribers() && IsLastBulletFired.raise(); }

void CarBackupManager::StartCarBehaviour() { startRoutine(backup()); }

Routine CarBackupManager::backup() {
    co_await seconds(waitBeforeBackupTime);
    GameObject* car = PoliceCar.get();
    if (!car) co_return;
    // Outside the prison, activating the car is all that is done here; at the prison the car's
    // active state is left alone and its path follower is started instead.
    if (!isPrison) {
        car->setActive(true);
        co_return;
    }
    if (auto* route = car->getComponent<PathFollower>()) route->startFollowing();
}

void CarBackupManager::OpenDoor() { turnDoor(doorTransform.get(), finalDoorRotation); }
void CarBackupManager::OpenLeftDoor() { turnDoor(LeftdoorTransform.get(), leftDoorRotation); }
void CarBackupManager::OpenRightDoor() { turnDoor(RightdoorTransform.get(), rightDoorRotation); }

void CarBackupManager::CloseDoor() {
    // The door closes only while the finishing bullet is in flight; at other times the call does
    // nothing.
    if (lastBulletInFlight()) turnDoor(doorTransform.get(), closeDoorRotation);
}

void CarBackupManager::StopWheels() {
    for (auto& w : Wheels)
        if (Rotate* r = w.get()) r->setEnabled(false);
}

void CarBackupManager::ReachedEndPoint_LevelFailed() {
    // Returns before anything is stopped, so with the bullet in flight the car drives on and no
    // escape is reported.
    if (lastBulletInFlight()) return;
    StopWheels();
    if (GameObject* car = PoliceCar.get())
        if (auto* route = car->getComponent<PathFollower>()) route->pause();
    if (OnEnemyCarEscaped.hasSubscribers()) OnEnemyCarEscaped.raise();
}

void CarBackupManager::ReachedEndPoint_BackupArrived() {
    StopWheels();
    GameObject* car = PoliceCar.get();
    // The wheels stop in any case, but the arrival needs a car to pass along as the event's
    // argument.
    if (car && CharacterBehaviour::OnCharacterEscaped.hasSubscribers())
        CharacterBehaviour::OnCharacterEscaped.raise(car);
}
