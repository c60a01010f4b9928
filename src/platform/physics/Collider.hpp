#pragma once
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace platform {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;

enum class ColliderType { Box, Sphere, Capsule };

// A collider's shape in world space, with the transform's position, rotation and lossy scale
// applied. Boxes use halfExtents; spheres use radius; capsules use radius, height (end to end,
// caps included) and direction (0/1/2 = local x/y/z axis, rotated by `rotation`).
struct WorldShape {
    ColliderType type = ColliderType::Box;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    // World-space axis-aligned bounds.
    void bounds(Vec3& min, Vec3& max) const;
    // The point of the solid shape closest to p (p itself when inside).
    Vec3 closestPoint(const Vec3& p) const;
    bool contains(const Vec3& p) const;
    // Nearest entry of a ray (unit direction) into the shape within maxDistance. A ray that
    // starts inside does not hit.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, float& distance, Vec3& normal) const;
    // Capsule segment end points (the centres of the two caps).
    void capsuleSegment(Vec3& a, Vec3& b) const;
};

// Base of the box, sphere and capsule colliders. A collider is in the physics world while it is
// live (object active in the hierarchy and component enabled); it follows its transform. With a
// Rigidbody on the object or a parent it is part of that body's shape (triggers stay separate
// and just follow the transform).
class Collider : public Component {
public:
    ~Collider() override;

    virtual ColliderType type() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    // Offset of the shape in the object's local space.
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);

    // The rigidbody this collider moves with (on the object or a parent), if any and live.
    Rigidbody* attachedRigidbody() const;

    WorldShape worldShape() const;
    // World-space axis-aligned bounds of the shape.
    void bounds(Vec3& min, Vec3& max) const;
    Vec3 closestPoint(const Vec3& p) const { return worldShape().closestPoint(p); }

    // Bumped whenever a shape parameter changes; the world rebuilds the shape when it differs.
    uint64_t shapeVersion() const { return shapeVersion_; }

    static void describe(TypeBuilder<Collider>& t);

protected:
    // Fills in this shape's own dimensions, scaled by the lossy scale of the transform.
    virtual void localShape(WorldShape& s, const Vec3& lossyScale) const = 0;
    void shapeChanged();

    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vec3 center_{0.0f};
    uint64_t shapeVersion_ = 1;
    PhysicsWorld* world_ = nullptr;  // set while registered
    int slot_ = -1;                  // index in the world's collider table
};

}  // namespace platform
