/*
 * Box variant of Collider: it holds the edge lengths and supplies the type and dimensions from
 * which the base builds the world shape.
 */
#pragma once
#include "platform/physics/Collider.hpp"

namespace platform {

class BoxCollider : public Collider {
public:
    ColliderType type() const override { return ColliderType::Box; }
    // Full edge lengths in local space.
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);

    static void describe(TypeBuilder<BoxCollider>& t);

protected:
    void localShape(WorldShape& s, const Vec3& lossyScale) const override;

private:
    Vec3 size_{1.0f};
};

}  // namespace platform
