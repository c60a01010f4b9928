#pragma once
// A straight line between two objects, redrawn every frame (a sight line in a cut-scene).
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class LineRenderer;
}

class SniperLineDrawing : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> gameObject1;
    platform::Ref<platform::GameObject> gameObject2;
    platform::Ref<platform::LineRenderer> line;
    // The world point under the middle of the screen when the line started.
    platform::Vec3 centreInWorld{0.0f};

    void start() override;
    // Drawn after the frame has moved everything (paths, navigation, animation), so the line
    // never trails its objects by a frame.
    void lateUpdate() override;

    static void describe(platform::TypeBuilder<SniperLineDrawing>& t);
};
