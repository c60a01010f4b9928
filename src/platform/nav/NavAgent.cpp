/*
 * Gives game code a handle on an agent whose planning and movement are done by NavMeshSystem.
 * Activation registers the agent there and deactivation takes it out. The system_ pointer is the
 * link between the two, so calls that need the system check it first and otherwise fail or return
 * an empty value.
 */
#include "platform/nav/NavAgent.hpp"

#include <cstdio>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/nav/NavMeshSystem.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

namespace {
std::string who(const NavAgent& a) { return "NavAgent on '" + a.gameObject().name() + "'"; }
std::string where(const Vec3& p) {
    // snprintf cuts the text short rather than overrun the buffer when coordinates are huge.
    char buf[96];
    std::snprintf(buf, sizeof(buf), "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}
}  // namespace

void NavAgent::describe(TypeBuilder<NavAgent>& t) {
    t.LS_FIELD(speed)
        .LS_FIELD(angularSpeed)
        .LS_FIELD(acceleration)
        .LS_FIELD(stoppingDistance)
        .LS_FIELD(radius)
        .LS_FIELD(height)
        .LS_FIELD(isStopped)
        .LS_FIELD(updateRotation)
        .method("resetPath", &NavAgent::resetPath);
}

void NavAgent::onActivated() {
    // Nothing in this class sets system_; that is left to NavMeshSystem, which is a friend. With
    // no engine the agent stays inactive.
    if (Engine* e = gameObject().engine()) e->system<NavMeshSystem>().addAgent(*this);
}
void NavAgent::onDeactivated() {
    if (system_) system_->removeAgent(*this);
}
void NavAgent::onRemoved() { onDeactivated(); }

bool NavAgent::setDestination(const Vec3& target) {
    if (!math::finite(target)) {
        Log::warning(who(*this) + ": destination is not a finite point; ignored");
        return false;
    }
    // This test must come before the plan call, which goes through the pointer.
    if (!system_) {
        Log::warning(who(*this) + ": setDestination on an agent that is not active");
        return false;
    }
    if (!isOnNavMesh()) {
        Log::warning(who(*this) + ": setDestination while not on the navigation mesh");
        return false;
    }
    if (!system_->plan(*this, target)) {
        Log::debug(who(*this) + ": no route to " + where(target));
        return false;
    }
    return true;
}

// An inactive agent reports 0, the same as one that has arrived, so distance alone does not prove
// arrival.
float NavAgent::remainingDistance() const { return system_ ? system_->remaining(*this) : 0.0f; }
std::vector<Vec3> NavAgent::pathCorners() const { return system_ ? system_->corners(*this) : std::vector<Vec3>{}; }
Vec3 NavAgent::velocity() const { return system_ ? system_->velocity(*this) : Vec3(0.0f); }

void NavAgent::resetPath() {
    // With no system there is no route to drop elsewhere, only the flag kept here.
    if (system_)
        system_->resetPath(*this);
    else
        hasPath_ = false;
}

bool NavAgent::warp(const Vec3& position) {
    if (!system_) {
        Log::warning(who(*this) + ": warp on an agent that is not active");
        return false;
    }
    return system_->warp(*this, position);
}

}  // namespace platform
