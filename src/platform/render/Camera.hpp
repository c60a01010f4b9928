#pragma once
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0, 0, 1};
    Vec3 point(float distance) const { return origin + direction * distance; }
};

// The six planes around what a camera sees, for quick "could this be on screen" tests.
struct ViewFrustum {
    Vec4 planes[6];  // xyz inward normal, w offset: inside where dot(n, p) + w >= 0
    // Whether a sphere is at least partly inside.
    bool touches(const Vec3& centre, float radius) const;
};

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };
const std::vector<std::pair<const char*, CameraClear>>& enumNames(CameraClear);

// A view into the world. Cameras draw in depth order; a weapon camera with a higher depth and a
// culling mask of its own draws the rifle over the world.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    // Normalised viewport: x, y, width, height in 0..1 of the screen.
    Vec4 rect{0, 0, 1, 1};
    LayerMask cullingMask = LayerMask::everything();
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    bool orthographic = false;
    float orthographicSize = 5.0f;

    static void describe(TypeBuilder<Camera>& t);

    // The camera that renders the game view: the enabled camera tagged "MainCamera", else the
    // enabled camera with the lowest depth.
    static Camera* main();
    static std::vector<Camera*> allCameras();  // live cameras sorted by depth

    float aspect() const;
    void setFieldOfView(float fov);
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    ViewFrustum frustum() const;
    // Screen positions are pixels from the bottom-left of the screen; z is the distance from the
    // camera along its forward axis.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 worldToViewportPoint(const Vec3& world) const;
    Vec3 viewportToWorldPoint(const Vec3& viewport) const;
    Ray screenPointToRay(const Vec2& screen) const;
    Ray viewportPointToRay(const Vec2& viewport) const;
    // Pixel rectangle of this camera on the current screen.
    Vec4 pixelRect() const;

protected:
    void onActivated() override;
    void onDeactivated() override;
};

}  // namespace platform
