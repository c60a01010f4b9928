#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Quad, Cone };
const std::vector<std::pair<const char*, PrimitiveMesh>>& enumNames(PrimitiveMesh);

struct Material {
    Color color = Color::white();
    Color emission = Color::black();  // added after lighting (lamps, muzzle flashes, screens)
    bool unlit = false;               // ignores lights and fog (sky props, UI-like quads)
    bool transparent = false;         // drawn after opaque geometry with alpha blending
    static void describe(TypeBuilder<Material>& t);
};

// One part of a composed mesh: a primitive with its own offset, rotation, size and colour.
struct MeshPart {
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};  // Euler degrees
    Vec3 size{1.0f};
    Color color = Color::white();
    static void describe(TypeBuilder<MeshPart>& t);
};

// Draws a primitive (or a small composition of primitives) with the object's transform. Size
// scales the unit primitive: a Box of size (1,2,1) is 1 m wide and 2 m tall.
class MeshRenderer : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    Material material;
    Color tint = Color::white();  // multiplies the material colour (hit flashes, fades)
    std::vector<MeshPart> parts;  // when not empty, drawn instead of the single primitive
    bool castShadows = true;

    static void describe(TypeBuilder<MeshRenderer>& t);
    Color finalColor() const;
    // Axis-aligned bounds in world space (for culling and picking).
    void worldBounds(Vec3& min, Vec3& max) const;

protected:
    void onActivated() override;
    void onDeactivated() override;
};

}  // namespace platform
