#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

// A polyline drawn as a camera-facing ribbon (lasers, tracers, sight lines).
class LineRenderer : public Component {
public:
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.05f;
    float endWidth = 0.05f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool emissive = true;  // lines glow: unaffected by lighting

    static void describe(TypeBuilder<LineRenderer>& t);
    void setPositionCount(size_t n) { positions.resize(n, Vec3(0.0f)); }
    size_t positionCount() const { return positions.size(); }
    void setPosition(size_t index, const Vec3& p);
    Vec3 worldPosition(size_t index) const;

protected:
    void onActivated() override;
    void onDeactivated() override;
};

}  // namespace platform
