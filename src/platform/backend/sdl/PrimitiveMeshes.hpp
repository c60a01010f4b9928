#pragma once
// Unit primitives for the renderer, flat-shaded for the game's low-poly look. Each fits in a
// 1 x 1 x 1 box centred on the origin (a capsule is 1 wide and 2 tall, like a standing person's
// collider; a plane lies in x-z).
#include <cstdint>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace platform::gl {

struct Vertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

MeshData buildPrimitive(PrimitiveMesh kind);

}  // namespace platform::gl
