#pragma once
// Vector types and the rotation conventions the game's formulas assume: metres, +x right, +y up,
// +z forward (left-handed); Euler angles in degrees, x pitch (positive looks down), y yaw
// (positive turns right), z roll, applied z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    Vec4 vec() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
    static Color lerp(const Color& a, const Color& b, float t);
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

namespace math {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline Vec3 forward() { return {0, 0, 1}; }
inline Vec3 up() { return {0, 1, 0}; }
inline Vec3 right() { return {1, 0, 0}; }

Quat euler(const Vec3& degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3(x, y, z)); }
// Euler angles of a rotation, each in [0, 360).
Vec3 eulerAngles(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// The rotation whose +z looks along `forward` with +y as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat fromToRotation(const Vec3& from, const Vec3& to);
Quat slerp(const Quat& a, const Quat& b, float t);
// The matrix of translate(position) * rotate(rotation) * scale(scale), built in one go.
Mat4 trs(const Vec3& position, const Quat& rotation, const Vec3& scale);
// a * b for matrices whose last row is (0, 0, 0, 1), as every transform's is.
Mat4 affineProduct(const Mat4& a, const Mat4& b);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float angle(const Quat& a, const Quat& b);      // degrees
float angle(const Vec3& from, const Vec3& to);  // degrees, 0..180
float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
float deltaAngle(float current, float target);  // shortest difference in degrees
float lerpAngle(float a, float b, float t);
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
float clamp01(float v);
float inverseLerp(float a, float b, float v);
float repeat(float t, float length);
float pingPong(float t, float length);
bool finite(const Vec3& v);
bool finite(const Quat& q);
}  // namespace math

}  // namespace platform
