/*
 * Rotation, matrix and scalar helpers written as free functions with no shared state, so they can
 * be called in any order. The rotation functions build on each other: euler composes three
 * angleAxis turns, eulerAngles takes that product apart again, and rotateTowards measures with
 * angle before it interpolates. Zero-length axes and directions give the identity instead of a
 * division by zero. The one value carried from call to call is the velocity that smoothDamp's
 * caller keeps.
 */
#include "platform/core/Math.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

Color Color::lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

Quat angleAxis(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len < 1e-9f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat euler(const Vec3& d) {
    // z first, then x, then y: q = qy * qx * qz.
    return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

// Maps an angle into [0, 360): -90 becomes 270. Results within 0.0001 of a full turn snap to 0, so
// rounding noise such as -0.00001 does not read as almost 360.
static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}

Vec3 eulerAngles(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its elements.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sx = -m[2][1];  // row 1, col 2 = -sin(x)
    float x, y, z;
    // sx is sin(x). As it nears 1 in size, cos(x) and the elements used for y and z shrink towards
    // zero and atan2 would work on noise; the limit lies about a quarter of a degree from
    // vertical.
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll folds into yaw.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    if (glm::length(forwardIn) < 1e-9f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(forwardIn);
    // The operand order matters: up (0, 1, 0) and forward (0, 0, 1) give right (1, 0, 0). Swapped,
    // the result would be rolled by half a turn.
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Up and forward are parallel: pick any right-angle axis.
        r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat fromToRotation(const Vec3& from, const Vec3& to) {
    if (glm::length(from) < 1e-9f || glm::length(to) < 1e-9f) return Quat(1, 0, 0, 0);
    const Vec3 a = glm::normalize(from), b = glm::normalize(to);
    const float d = glm::dot(a, b);
    if (d > 0.999999f) return Quat(1, 0, 0, 0);
    // Opposite vectors have no unique axis, and the formula below would divide by an s near zero.
    // A half turn about any perpendicular works; y replaces x when a lies along x.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(a, b);
    // s is twice the cosine of half the angle. At 90 degrees d = 0, s = 1.414, w = 0.707 and the
    // axis part has length 1 / 1.414 = 0.707.
    const float s = std::sqrt((1 + d) * 2);
    return glm::normalize(Quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    const glm::mat3 r = glm::mat3_cast(rotation);
    Mat4 m;
    // Scaling the rotation's columns makes scale act first, then rotation, then the translation in
    // the last column.
    m[0] = Vec4(r[0] * scale.x, 0.0f);
    m[1] = Vec4(r[1] * scale.y, 0.0f);
    m[2] = Vec4(r[2] * scale.z, 0.0f);
    m[3] = Vec4(position, 1.0f);
    return m;
}

Mat4 affineProduct(const Mat4& a, const Mat4& b) {
    Mat4 m;
    for (int c = 0; c < 3; ++c)
        m[c] = Vec4(Vec3(a[0]) * b[c].x + Vec3(a[1]) * b[c].y + Vec3(a[2]) * b[c].z, 0.0f);
    m[3] = Vec4(Vec3(a[0]) * b[3].x + Vec3(a[1]) * b[3].y + Vec3(a[2]) * b[3].z + Vec3(a[3]), 1.0f);
    return m;
}

float angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1
    // keeps rounding from turning acos into NaN.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float a = angle(from, to);
    if (a < 1e-5f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / a));
}

float angle(const Vec3& from, const Vec3& to) {
    const float d = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (d < 1e-15f) return 0.0f;
    return std::acos(std::clamp(glm::dot(from, to) / d, -1.0f, 1.0f)) * kRad2Deg;
}

float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float a = angle(from, to);
    // The axis only decides the sign; the angle is not projected onto the plane across it.
    const float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -a : a;
}

float repeat(float t, float length) {
    if (length <= 0) return 0;
    // floor makes negative input wrap upwards: repeat(-1, 5) is -1 + 5 = 4.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float pingPong(float t, float length) {
    if (length <= 0) return 0;
    // One full cycle is there and back: with length 3, t = 4 gives 3 - |4 - 3| = 2.
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float deltaAngle(float current, float target) {
    // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    // Approximates a critically damped spring; e stands in for exp(-x), so large time steps stay
    // stable.
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step reached or passed the target; landing on it with zero velocity prevents
    // overshoot.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = dt > 0 ? (out - original) / dt : 0.0f;
    }
    return out;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace math
}  // namespace platform
