#pragma once
// The police backup of a level: after a delay the police car sets off (or, at the prison, its
// route starts); its route opens and closes doors and stops the wheels; reaching the end means
// the target got away, unless the finishing shot is already on its way.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

class Rotate;

class CarBackupManager : public platform::Behaviour {
public:
    using EnemyCarEscaped = platform::Event<>;
    static inline EnemyCarEscaped OnEnemyCarEscaped;
    // Answers whether the finishing bullet is in flight; the mission controller answers it.
    static inline platform::Delegate<bool()> IsLastBulletFired;

    platform::Ref<platform::GameObject> PoliceCar;
    float waitBeforeBackupTime = 0.0f;
    platform::Vec3 finalDoorRotation{0.0f};
    platform::Vec3 leftDoorRotation{0.0f};
    platform::Vec3 rightDoorRotation{0.0f};
    platform::Vec3 closeDoorRotation{0.0f};
    platform::Ref<platform::Transform> doorTransform;
    platform::Ref<platform::Transform> LeftdoorTransform;
    platform::Ref<platform::Transform> RightdoorTransform;
    std::vector<platform::Ref<Rotate>> Wheels;
    bool isPrison = false;

    static void describe(platform::TypeBuilder<CarBackupManager>& t);

    void StartCarBehaviour();
    void OpenDoor();
    void OpenLeftDoor();
    void OpenRightDoor();
    void CloseDoor();
    void StopWheels();
    void ReachedEndPoint_LevelFailed();
    // The arrival variant: backup that makes it to the scene in time ends the mission well. The
    // police car is tagged "CarBackup"; its arrival is reported as an escape of that car.
    void ReachedEndPoint_BackupArrived();

private:
    platform::Routine backup();
    static bool lastBulletInFlight();
};
