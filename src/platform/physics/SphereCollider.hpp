#pragma once
#include "platform/physics/Collider.hpp"

namespace platform {

// Under a non-uniform scale the sphere stays round: its radius follows the largest axis.
class SphereCollider : public Collider {
public:
    ColliderType type() const override { return ColliderType::Sphere; }
    float radius() const { return radius_; }
    void setRadius(float r);

    static void describe(TypeBuilder<SphereCollider>& t);

protected:
    void localShape(WorldShape& s, const Vec3& lossyScale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace platform
