/*
 * Answers geometric questions about a box, sphere or capsule in world space, and ties colliders to
 * the physics world. A collider's shape is assembled afresh from its transform on each request,
 * with the derived class filling in the dimensions through localShape. Shape edits bump a version
 * and notify the world if the collider is registered. Activation registers it; deactivation,
 * removal and destruction withdraw it.
 */
#include "platform/physics/Collider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

namespace {

// Entry distance of a ray into a sphere; false when it misses or starts inside.
bool raySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t) {
    // Solves for the distance along d, which must have unit length as the quadratic's leading term
    // is taken as 1. Origin 5 units before the centre with radius 1: b=-5, cc=24, disc=1, so t=4.
    const Vec3 oc = o - c;
    const float b = glm::dot(oc, d);
    const float cc = glm::dot(oc, oc) - r * r;
    if (cc <= 0.0f) return false;
    // The origin is outside by now, so a ray heading away from the centre cannot hit.
    if (b > 0.0f) return false;
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return t >= 0.0f;
}

Vec3 axisOf(int direction) { return direction == 0 ? Vec3(1, 0, 0) : direction == 2 ? Vec3(0, 0, 1) : Vec3(0, 1, 0); }

}  // namespace

// --- WorldShape ---------------------------------------------------------------------------

void WorldShape::capsuleSegment(Vec3& a, Vec3& b) const {
    // The caps take one radius off each end: height 2 and radius 0.5 leave centres 0.5 either side
    // of the middle. Clamping at 0 turns a too short capsule into a sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    const Vec3 axis = rotation * axisOf(direction);
    a = position - axis * half;
    b = position + axis * half;
}

void WorldShape::bounds(Vec3& min, Vec3& max) const {
    switch (type) {
        case ColliderType::Box: {
            const glm::mat3 r = glm::mat3_cast(rotation);
            Vec3 e(0.0f);
            // Each rotated box axis adds its absolute reach along the world axes. A unit cube
            // turned 45 degrees about z reaches about 0.707 in x and y, and 0.5 in z.
            for (int i = 0; i < 3; ++i) e += glm::abs(r[i]) * halfExtents[i];
            min = position - e;
            max = position + e;
            return;
        }
        case ColliderType::Sphere:
            min = position - Vec3(radius);
            max = position + Vec3(radius);
            return;
        case ColliderType::Capsule: {
            Vec3 a, b;
            capsuleSegment(a, b);
            min = glm::min(a, b) - Vec3(radius);
            max = glm::max(a, b) + Vec3(radius);
            return;
        }
    }
}

Vec3 WorldShape::closestPoint(const Vec3& p) const {
    switch (type) {
        case ColliderType::Box: {
            const Quat inv = glm::conjugate(rotation);
            const Vec3 local = glm::clamp(inv * (p - position), -halfExtents, halfExtents);
            return position + rotation * local;
        }
        case ColliderType::Sphere: {
            const Vec3 d = p - position;
            const float len = glm::length(d);
            // Returning p itself, not a recomputed copy, lets contains test by exact equality. The
            // division is reached only when len exceeds the radius, so len is not zero for a valid
            // radius.
            return len <= radius ? p : position + d * (radius / len);
        }
        case ColliderType::Capsule: {
            Vec3 a, b;
            capsuleSegment(a, b);
            const Vec3 ab = b - a;
            const float len2 = glm::dot(ab, ab);
            // Projects p on the segment and clamps to its ends. A capsule that is really a sphere
            // has a zero-length segment, where the division must be avoided.
            const float s = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const Vec3 q = a + ab * s;
            const Vec3 d = p - q;
            const float len = glm::length(d);
            return len <= radius ? p : q + d * (radius / len);
        }
    }
    return p;
}

bool WorldShape::contains(const Vec3& p) const {
    const Vec3 c = closestPoint(p);
    return c == p;
}

bool WorldShape::raycast(const Vec3& o, const Vec3& d, float maxDistance, float& distance, Vec3& normal) const {
    float best = maxDistance;
    bool found = false;
    switch (type) {
        case ColliderType::Box: {
            const Quat inv = glm::conjugate(rotation);
            const Vec3 lo = inv * (o - position);
            const Vec3 ld = inv * d;
            // Slab test in the box's own space: the ray is inside the box where its intervals
            // between the three face pairs overlap. From x=-5 along +x with half extent 1, that
            // slab gives t1=4 and t2=6, so entry is at 4 through the -x face.
            float tmin = 0.0f, tmax = maxDistance;
            int axis = -1;
            float sign = 0.0f;
            bool inside = true;
            for (int i = 0; i < 3; ++i) {
                const float h = halfExtents[i];
                if (lo[i] < -h || lo[i] > h) inside = false;
                // Parallel to this face pair: the ray either misses for good or is not limited by
                // this axis, and dividing by the tiny component is avoided.
                if (std::fabs(ld[i]) < 1e-12f) {
                    if (lo[i] < -h || lo[i] > h) return false;
                    continue;
                }
                float t1 = (-h - lo[i]) / ld[i];
                float t2 = (h - lo[i]) / ld[i];
                float s = -1.0f;  // entering through the -h face
                if (t1 > t2) {
                    std::swap(t1, t2);
                    s = 1.0f;
                }
                // The latest entry over the axes is the real one, and its face supplies the
                // normal.
                if (t1 > tmin) {
                    tmin = t1;
                    axis = i;
                    sign = s;
                }
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            if (inside || axis < 0) return false;
            Vec3 n(0.0f);
            n[axis] = sign;
            distance = tmin;
            normal = rotation * n;
            return true;
        }
        case ColliderType::Sphere: {
            float t;
            if (!raySphere(o, d, position, radius, t) || t > maxDistance) return false;
            distance = t;
            normal = glm::normalize(o + d * t - position);
            return true;
        }
        case ColliderType::Capsule: {
            // Needed before the cap tests: an origin in the middle of the capsule lies outside
            // both cap spheres, and the ray could otherwise report a cap from within.
            if (contains(o)) return false;
            Vec3 a, b;
            capsuleSegment(a, b);
            float t;
            if (raySphere(o, d, a, radius, t) && t <= best) {
                best = t;
                normal = glm::normalize(o + d * t - a);
                found = true;
            }
            if (raySphere(o, d, b, radius, t) && t <= best) {
                best = t;
                normal = glm::normalize(o + d * t - b);
                found = true;
            }
            // Cylinder side: with the parts along the axis removed from direction and origin, this
            // becomes a circle test. A ray parallel to the axis leaves qa near zero and can only
            // enter through a cap.
            const Vec3 ab = b - a;
            const float len = glm::length(ab);
            if (len > 1e-6f) {
                const Vec3 u = ab / len;
                const Vec3 w = o - a;
                const Vec3 dp = d - u * glm::dot(d, u);
                const Vec3 wp = w - u * glm::dot(w, u);
                const float qa = glm::dot(dp, dp);
                const float qb = 2.0f * glm::dot(wp, dp);
                const float qc = glm::dot(wp, wp) - radius * radius;
                const float disc = qb * qb - 4.0f * qa * qc;
                if (qa > 1e-12f && disc >= 0.0f) {
                    t = (-qb - std::sqrt(disc)) / (2.0f * qa);
                    // Position of the hit along the axis; outside 0..len the endless cylinder was
                    // struck beyond the segment, where only the caps count.
                    const float s = glm::dot(w + d * t, u);
                    if (t >= 0.0f && t <= best && s >= 0.0f && s <= len) {
                        best = t;
                        normal = glm::normalize(wp + dp * t);
                        found = true;
                    }
                }
            }
            if (found) distance = best;
            return found;
        }
    }
    return false;
}

// --- Collider -----------------------------------------------------------------------------

Collider::~Collider() {
    if (world_) world_->remove(*this);
}

void Collider::setIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    shapeChanged();
}

void Collider::setCenter(const Vec3& c) {
    if (!math::finite(c)) {
        Log::warning("Collider: refused a non-finite center");
        return;
    }
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    ++shapeVersion_;
    if (world_) world_->colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Takes the nearest live body, starting at the object itself. An inactive or disabled one is
    // passed over and the search goes on upwards.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().getComponent<Rigidbody>()) {
            if (rb->isActiveAndEnabled()) return rb;
        }
    return nullptr;
}

WorldShape Collider::worldShape() const {
    WorldShape s;
    s.type = type();
    const Transform& t = transform();
    s.position = t.transformPoint(center_);
    s.rotation = t.rotation();
    localShape(s, t.lossyScale());
    return s;
}

void Collider::bounds(Vec3& min, Vec3& max) const { worldShape().bounds(min, max); }

void Collider::onActivated() {
    if (Engine* e = gameObject().engine()) e->system<PhysicsWorld>().add(*this);
}

void Collider::onDeactivated() {
    if (world_) world_->remove(*this);
}

void Collider::onRemoved() {
    if (world_) world_->remove(*this);
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.property<bool>(
         "isTrigger", [](Collider& c, const bool& v) { c.setIsTrigger(v); },
         [](const Collider& c) { return c.isTrigger(); })
        .property<Vec3>(
            "center", [](Collider& c, const Vec3& v) { c.setCenter(v); }, [](const Collider& c) { return c.center(); });
}

}  // namespace platform
