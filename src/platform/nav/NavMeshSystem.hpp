#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/nav/NavBuildSettings.hpp"
#include "platform/nav/NavMesh.hpp"
#include "platform/nav/NavMeshBuilder.hpp"

struct dtCrowdAgentParams;

namespace platform {

class NavAgent;
class Registry;

// The navigation of one engine: the current mesh and the agents walking on it. Created on first
// use with engine.system<NavMeshSystem>(); steps the agents in the Animate phase.
class NavMeshSystem : public System {
public:
    explicit NavMeshSystem(Engine& engine);
    ~NavMeshSystem() override;
    NavMeshSystem(const NavMeshSystem&) = delete;
    NavMeshSystem& operator=(const NavMeshSystem&) = delete;

    const std::shared_ptr<NavMesh>& navMesh() const { return mesh_; }
    // Agents are put back on the new mesh where they stand and keep their destinations.
    void setNavMesh(std::shared_ptr<NavMesh> mesh);
    void clear() { setNavMesh(nullptr); }

    // Builds from the static colliders of the physics world: live, not triggers, not moved by a
    // non-kinematic rigidbody, on a layer of `layers`, and not under a NavMeshIgnore. On failure
    // the current mesh stays and lastError() says why. With a volume only the part of the level
    // inside it is built (see NavMeshBuilder::build).
    bool buildFromScene(const NavBuildSettings& settings = {}, LayerMask layers = LayerMask::everything(),
                        const std::optional<NavBuildVolume>& volume = {});
    const std::string& lastError() const { return lastError_; }
    // Adds the static collider shapes to `builder`; returns how many were added.
    static size_t collectStaticColliders(Engine& engine, LayerMask layers, NavMeshBuilder& builder);

    // Queries on the current mesh (nothing without one).
    std::optional<Vec3> samplePosition(const Vec3& p, float maxDistance) const;
    NavPath calculatePath(const Vec3& from, const Vec3& to) const;

    size_t agentCount() const { return agents_.size(); }
    // Advances every agent by `dt` seconds; the Animate hook calls this with the frame's scaled time.
    void step(float dt);

private:
    friend class NavAgent;
    struct Crowd;
    void addAgent(NavAgent& a);
    void removeAgent(NavAgent& a);
    bool place(NavAgent& a, const Vec3& at, bool report);
    void unplace(NavAgent& a);
    bool plan(NavAgent& a, const Vec3& target);
    void fillParams(NavAgent& a, dtCrowdAgentParams& p, float speedCap = 1e30f);
    float straightToGoal(const NavAgent& a) const;
    void syncParams(NavAgent& a);
    float remaining(const NavAgent& a) const;
    std::vector<Vec3> corners(const NavAgent& a) const;
    Vec3 velocity(const NavAgent& a) const;
    bool warp(NavAgent& a, const Vec3& p);
    void resetPath(NavAgent& a);
    void resetCrowd(int capacity);

    Engine& engine_;
    std::shared_ptr<NavMesh> mesh_;
    std::unique_ptr<Crowd> crowd_;
    std::vector<NavAgent*> agents_;
    std::string lastError_;
    Engine::HookId hook_;
};

// Adds NavAgent, NavMeshSurface and NavMeshIgnore to the registry.
void registerNavComponents(Registry& registry);

}  // namespace platform
