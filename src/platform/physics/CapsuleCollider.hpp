#pragma once
#include "platform/physics/Collider.hpp"

namespace platform {

// A capsule along one local axis (direction 0/1/2 = x/y/z). Height is end to end, caps included;
// a height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
public:
    ColliderType type() const override { return ColliderType::Capsule; }
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);

    static void describe(TypeBuilder<CapsuleCollider>& t);

protected:
    void localShape(WorldShape& s, const Vec3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace platform
