#pragma once
// A decorative laser: a red line that runs forward from the object to whatever it meets, one
// vertex a metre with a sideways jitter, and a spark effect where it lands.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class LineRenderer;
class ParticleSystem;
class Transform;
}  // namespace platform

class LaserBeam : public platform::Behaviour {
public:
    // Longest beam drawn, in metres (one vertex per metre).
    static constexpr float kMaxBeamLength = 1000.0f;

    float laserWidth = 1.0f;
    float noise = 1.0f;
    float maxLength = 50.0f;
    platform::Color color{1.0f, 0.0f, 0.0f, 1.0f};
    platform::Ref<platform::LineRenderer> lineRenderer;
    int length = 0;  // vertices
    std::vector<platform::Vec3> position;
    platform::Ref<platform::Transform> myTransform;
    platform::Ref<platform::ParticleSystem> endEffect;
    platform::Ref<platform::Transform> endEffectTransform;
    platform::Vec3 offset{0.0f};

    // One frame of drawing: the length, then the vertices.
    void RenderLaser();
    void UpdateLength();

    void start() override;
    // Drawn after the frame has moved everything (paths, navigation, animation), so the line
    // never trails its objects by a frame.
    void lateUpdate() override;

    static void describe(platform::TypeBuilder<LaserBeam>& t);
};
