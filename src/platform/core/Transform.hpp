#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace platform {

// Position, rotation and scale of an object, relative to its parent, and the hierarchy itself.
class Transform : public Component {
public:
    Transform();

    // Local pose.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    Vec3 localEulerAngles() const;
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    void setLocalEulerAngles(const Vec3& degrees);

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setEulerAngles(const Vec3& degrees);
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    void setForward(const Vec3& f);

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const;
    Vec3 inverseTransformDirection(const Vec3& d) const;
    Vec3 transformVector(const Vec3& v) const;

    void translate(const Vec3& delta, bool worldSpace = false);
    void rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void lookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));
    void lookAt(const Transform& target, const Vec3& worldUp = Vec3(0, 1, 0));

    // Hierarchy. keepWorld keeps the world pose across the change of parent.
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool keepWorld = true);
    Transform* root();
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    bool isChildOf(const Transform& other) const;
    // A child by name, or by a path of names separated by '/' ("Weapon/Muzzle").
    Transform* find(const std::string& path) const;
    void detachChildren();

    // Counts every change of pose anywhere above or at this transform; caches compare against it.
    uint64_t version() const;
    // The engine-wide count of pose changes: it goes up by one for every change of any transform,
    // so a cache can tell whether anything at all moved since it last looked.
    static uint64_t poseCounter();
    // The engine-wide count of changes of parent: a cache of what an object's ancestors hold (a
    // collider's rigidbody) stays good while it has not moved.
    static uint64_t hierarchyCounter();

private:
    friend class GameObject;
    friend class Engine;
    void touched();
    // The cached world matrix, brought up to date.
    const Mat4& worldMatrix() const;
    static void hierarchyChanged();
    void attachChild(Transform* child, int index = -1);
    void detachChild(Transform* child);

    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // World matrix cache, checked against the versions of this transform and its ancestors.
    mutable Mat4 world_{1.0f};
    mutable uint64_t worldStamp_ = ~uint64_t{0};
    uint64_t ownVersion_ = 1;
};

}  // namespace platform
