#pragma once
// The limousine's door, shut quickly once the passenger is in.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

class LimoHandler : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> doorTransform;
    platform::Vec3 finalDoorRotation{0.0f};

    static void describe(platform::TypeBuilder<LimoHandler>& t);

    void CloseDoor();
};
