#pragma once
#include <memory>
#include <optional>

#include "platform/core/Component.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/nav/NavBuildSettings.hpp"
#include "platform/nav/NavMeshBuilder.hpp"

namespace platform {

template <class T>
class TypeBuilder;
class NavMesh;

// Builds the level's navigation mesh from its static colliders as the level starts.
class NavMeshSurface : public Behaviour {
public:
    LayerMask layerMask = LayerMask::everything();
    NavBuildSettings settings;
    // A build volume: with `useVolume`, only the part of the level inside the box of `size`
    // around `center` gets a mesh. Both are in this object's space (a level root's: the same
    // numbers as the positions of the people and routes under it); a turned or scaled object
    // builds the axis-aligned box around the turned one.
    bool useVolume = false;
    Vec3 center{0.0f};
    Vec3 size{0.0f};

    static void describe(TypeBuilder<NavMeshSurface>& t);

    void start() override;
    // The mesh this surface built goes with it (a level's mesh must not outlive its scene, or the
    // next level's agents are placed on the old one's floor).
    void onDestroy() override;
    // Builds again from the colliders as they are now; false (with a log line) when nothing
    // walkable came out, in which case the previous mesh stays.
    bool rebuild();
    // The world box the next build keeps to: none without `useVolume`, or (with a log line) when
    // the size is not a positive, finite one.
    std::optional<NavBuildVolume> buildVolume() const;

private:
    std::weak_ptr<NavMesh> built_;
};

}  // namespace platform
