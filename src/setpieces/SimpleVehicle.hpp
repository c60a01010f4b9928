#pragma once
// An enemy car on its route: the wheels turn with the car's speed, a stop lets a passenger out,
// and the end of the route means the car got away.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class PathFollower;
class Transform;
}  // namespace platform

class SimpleVehicle : public platform::Behaviour {
public:
    using EnemyCarEscaped = platform::Event<>;
    static inline EnemyCarEscaped OnEnemyCarEscaped;

    std::vector<platform::Ref<platform::Transform>> wheelsArray;
    platform::Ref<platform::PathFollower> splineMoveObj;
    platform::Ref<platform::Transform> doorTransform;
    platform::Vec3 finalDoorRotation{0.0f};
    bool isActive = true;

    static void describe(platform::TypeBuilder<SimpleVehicle>& t);

    void StopCar(platform::GameObject* passenger);
    void OpenDoor();
    void ReachedEndPoint_LevelFailed();
    void TurnOffColliders();

protected:
    void update() override;
};
