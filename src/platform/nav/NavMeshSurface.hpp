#pragma once
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/nav/NavBuildSettings.hpp"

namespace platform {

template <class T>
class TypeBuilder;
class NavMesh;

// Builds the level's navigation mesh from its static colliders as the level starts.
class NavMeshSurface : public Behaviour {
public:
    LayerMask layerMask = LayerMask::everything();
    NavBuildSettings settings;

    static void describe(TypeBuilder<NavMeshSurface>& t);

    void start() override;
    // The mesh this surface built goes with it (a level's mesh must not outlive its scene, or the
    // next level's agents are placed on the old one's floor).
    void onDestroy() override;
    // Builds again from the colliders as they are now; false (with a log line) when nothing
    // walkable came out, in which case the previous mesh stays.
    bool rebuild();

private:
    std::weak_ptr<NavMesh> built_;
};

}  // namespace platform
