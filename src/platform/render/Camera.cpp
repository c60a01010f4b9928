/*
 * Turns a camera's settings and transform into matrices, a culling frustum and conversions between
 * world, viewport and screen positions. Active cameras register themselves in the render world's
 * list, which the static lookups search. Screen conversions go through pixelRect() and then the
 * viewport versions, so both share one projection path. Positions are turned back into the world
 * by building a ray, not by inverting the matrices, so the ray code and projectionMatrix() must
 * agree on field of view, aspect and orthographic size.
 */
#include "platform/render/Camera.hpp"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

// The unnamed parameter only selects the overload for this enum; its value is ignored. The table
// is built once and returned by reference.
const std::vector<std::pair<const char*, CameraClear>>& enumNames(CameraClear) {
    static const std::vector<std::pair<const char*, CameraClear>> names = {{"Skybox", CameraClear::Skybox},
                                                                           {"SolidColor", CameraClear::SolidColor},
                                                                           {"DepthOnly", CameraClear::DepthOnly},
                                                                           {"Nothing", CameraClear::Nothing}};
    return names;
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.LS_FIELD(fieldOfView)
        .LS_FIELD(nearClipPlane)
        .LS_FIELD(farClipPlane)
        .LS_FIELD(depth)
        .LS_FIELD(rect)
        .LS_FIELD(cullingMask)
        .LS_FIELD(clearFlags)
        .LS_FIELD(backgroundColor)
        .LS_FIELD(orthographic)
        .LS_FIELD(orthographicSize);
}

void Camera::onActivated() { RenderWorld::add(gameObject().engine()->system<RenderWorld>().cameras, this); }
void Camera::onDeactivated() { RenderWorld::remove(gameObject().engine()->system<RenderWorld>().cameras, this); }

std::vector<Camera*> Camera::allCameras() {
    RenderWorld* w = RenderWorld::current();
    if (!w) return {};
    std::vector<Camera*> out = w->cameras;
    // Sorts a copy, so the render world's own order is untouched. The stable sort keeps cameras of
    // equal depth in list order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    RenderWorld* w = RenderWorld::current();
    if (!w) return nullptr;
    Camera* best = nullptr;
    // A tagged camera wins whatever its depth, and the first in the list wins if several carry the
    // tag. In the fallback, the strict comparison also lets the first of equal depths win.
    for (Camera* c : w->cameras)
        if (c->compareTag("MainCamera")) return c;
    for (Camera* c : w->cameras)
        if (!best || c->depth < best->depth) best = c;
    return best;
}

Vec4 Camera::pixelRect() const {
    RenderWorld* w = RenderWorld::current();
    const float sw = w ? static_cast<float>(w->screenWidth) : 1920.0f;
    const float sh = w ? static_cast<float>(w->screenHeight) : 1080.0f;
    // Width and height are at least one pixel, so aspect() and the screen conversions can divide
    // by them even when the rect is empty. With no render world, a 1920 by 1080 screen is assumed.
    return {rect.x * sw, rect.y * sh, std::max(1.0f, rect.z * sw), std::max(1.0f, rect.w * sh)};
}

float Camera::aspect() const {
    const Vec4 r = pixelRect();
    return r.z / r.w;
}

void Camera::setFieldOfView(float fov) {
    if (!std::isfinite(fov)) {
        Log::warning("Camera '" + name() + "': refused a non-finite field of view");
        return;
    }
    fieldOfView = std::clamp(fov, 0.01f, 179.0f);
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    // Built from the eye and axes instead of an inverted object matrix, so the view has only
    // rotation and translation.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix() const {
    // Near is kept above zero and far beyond near, since equal or zero planes would make the
    // projection divide by zero.
    const float n = std::max(nearClipPlane, 0.001f);
    const float f = std::max(farClipPlane, n + 0.001f);
    if (orthographic) {
        // orthographicSize is half the view's height: size 5 at aspect 2 shows an area 20 wide and
        // 10 high.
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    // Clamped here too because fieldOfView is a public field and can be written without
    // setFieldOfView().
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), aspect(), n, f);
}

ViewFrustum Camera::frustum() const {
    // The planes of the clip volume -w <= x, y, z <= w, read off the rows of projection * view.
    const Mat4 m = projectionMatrix() * viewMatrix();
    // glm stores matrices by column, so a row takes one element from each. The condition -w <= x
    // becomes row 3 + row 0 >= 0, and x <= w becomes row 3 - row 0 >= 0.
    const auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    ViewFrustum f;
    for (int axis = 0; axis < 3; ++axis) {
        f.planes[axis * 2] = row(3) + row(axis);
        f.planes[axis * 2 + 1] = row(3) - row(axis);
    }
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3(p));
        // Unit normals make each plane's result a true distance, which touches() needs to compare
        // it with a radius.
        if (len > 1e-12f) p /= len;
    }
    return f;
}

bool ViewFrustum::touches(const Vec3& centre, float radius) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1.0f);
    const Vec3 local = transform().inverseTransformPoint(world);
    // In perspective a clip.w near zero means the point is level with the eye and has no
    // projection, so the viewport centre is returned.
    if (std::fabs(clip.w) < 1e-9f) return {0.5f, 0.5f, local.z};
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToViewportPoint(world);
    const Vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& viewport) const {
    const Ray ray = viewportPointToRay(Vec2(viewport));
    // z is the distance along the camera's forward axis, not along the ray.
    const float cosA = glm::dot(ray.direction, transform().forward());
    // A ray 60 degrees off the forward axis has a cosine of 0.5, so depth 10 needs 20 units along
    // it.
    const float along = cosA > 1e-6f ? viewport.z / cosA : viewport.z;
    return ray.origin + ray.direction * along;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Vec4 r = pixelRect();
    return viewportToWorldPoint({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w, screen.z});
}

Ray Camera::viewportPointToRay(const Vec2& viewport) const {
    const Transform& t = transform();
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        // Orthographic rays are parallel: the viewport point moves the origin, and 0..1 maps to
        // -1..1 so that 0.5 is the centre.
        const Vec3 o = t.position() + t.right() * ((viewport.x * 2 - 1) * w) + t.up() * ((viewport.y * 2 - 1) * h);
        return {o, t.forward()};
    }
    const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
    // The point on the plane one unit ahead. At 90 degrees tanHalf is 1, so with aspect 2 the
    // middle of the right edge is (2, 0, 1).
    const Vec3 local((viewport.x * 2 - 1) * tanHalf * aspect(), (viewport.y * 2 - 1) * tanHalf, 1.0f);
    return {t.position(), glm::normalize(t.transformDirection(local))};
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    const Vec4 r = pixelRect();
    return viewportPointToRay({(screen.x - r.x) / r.z, (screen.y - r.y) / r.w});
}

}  // namespace platform
