/*
 * Walks an object along the waypoints of a path. startFollowing() aims at waypoint 0; advance()
 * then spends each frame's distance on one waypoint after another, arrive() picks the next target
 * by loop mode and raises the events, and face() turns the object. target_ counts along the route,
 * which on a closed path of several waypoints has one entry more than there are waypoints.
 * Handlers may call back into the follower, so run_ is compared after they have run to see whether
 * it was restarted or stopped meanwhile.
 */
#include "platform/path/PathFollower.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/path/PathSystem.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

namespace {
// Shorter vectors give no usable direction and are not divided by.
constexpr float kEpsilon = 1e-5f;
}

std::vector<std::pair<std::string, PathLoopMode>> enumNames(PathLoopMode) {
    return {{"Once", PathLoopMode::Once}, {"Loop", PathLoopMode::Loop}, {"PingPong", PathLoopMode::PingPong}};
}

void WaypointEvent::describe(TypeBuilder<WaypointEvent>& t) { t.LS_FIELD(waypoint).LS_FIELD(onReached); }

void PathFollower::describe(TypeBuilder<PathFollower>& t) {
    t.LS_FIELD(path)
        .LS_FIELD(speed)
        .LS_FIELD(startOnAwake)
        .LS_FIELD(loopMode)
        .LS_FIELD(orientToPath)
        .LS_FIELD(turnSpeed)
        .LS_FIELD(offset)
        .LS_FIELD(onWaypointReached)
        .LS_FIELD(waypointEvents)
        .LS_FIELD(onPathEnd)
        .method("startFollowing", &PathFollower::startFollowing)
        .method("pause", &PathFollower::pause)
        .method("resume", &PathFollower::resume)
        .method("stop", &PathFollower::stop)
        .method("setSpeed", &PathFollower::setSpeed);
}

void PathFollower::start() {
    // The Idle test keeps a run that began before start() from being set back to waypoint 0.
    if (startOnAwake && state_ == State::Idle) startFollowing();
}

void PathFollower::onEnable() {
    if (Engine* e = gameObject().engine()) e->system<PathSystem>().add(*this);
}

void PathFollower::onDisable() {
    // findSystem() is enough here: with no path system there is nothing to leave.
    if (Engine* e = gameObject().engine())
        if (auto* s = e->findSystem<PathSystem>()) s->remove(*this);
}

void PathFollower::startFollowing() {
    WaypointPath* p = path.get();
    if (!p || p->waypointCount() == 0) {
        Log::debug("PathFollower on '" + gameObject().name() + "': no path with waypoints to follow");
        return;
    }
    // A new number tells an advance() still under way that its run is over.
    ++run_;
    state_ = State::Moving;
    target_ = 0;
    direction_ = 1;
    lastReached_ = -1;
    // The offset is taken off here because it is added again whenever the position is written.
    pathPoint_ = transform().position() - offset;
    pathLocal_ = p->transform().inverseTransformPoint(pathPoint_);
}

void PathFollower::pause() {
    if (state_ == State::Moving) state_ = State::Paused;
}

void PathFollower::resume() {
    if (state_ == State::Paused) state_ = State::Moving;
}

void PathFollower::stop() {
    ++run_;
    state_ = State::Idle;
    target_ = 0;
    direction_ = 1;
    lastReached_ = -1;
}

void PathFollower::setSpeed(float metresPerSecond) {
    speed = std::isfinite(metresPerSecond) ? std::max(metresPerSecond, 0.0f) : 0.0f;
}

int PathFollower::currentWaypoint() const {
    if (state_ == State::Finished) return lastReached_;
    const WaypointPath* p = path.get();
    const size_t n = p ? p->waypointCount() : 0;
    // The remainder maps the closing entry to waypoint 0: with 4 waypoints, target 4 gives 0.
    return n == 0 ? 0 : static_cast<int>(target_ % n);
}

void PathFollower::advance(float seconds) {
    if (state_ != State::Moving) return;
    WaypointPath* p = path.get();
    const size_t n = p ? p->waypointCount() : 0;
    if (n == 0) {
        Log::debug("PathFollower on '" + gameObject().name() + "': its path is gone or empty; it stops");
        stop();
        return;
    }
    // A closed path of 4 waypoints has the route 0, 1, 2, 3, 0 and so length 5. A single waypoint
    // has no closing leg.
    const size_t routeLength = n + (p->closed && n > 1 ? 1 : 0);
    // Waypoints may have been removed since the last frame.
    if (target_ >= routeLength) target_ = routeLength - 1;
    // The follower keeps its place on the route in the route's own space, so that a route that
    // moves (a walkway inside a moving cabin) carries it along.
    pathPoint_ = p->transform().transformPoint(pathLocal_);

    const float v = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
    float budget = v * std::max(seconds, 0.0f);
    Vec3 heading(0.0f);
    // A route whose waypoints all coincide would be lapped without end: bound one frame's laps.
    size_t arrivals = 0;
    const size_t maxArrivals = 2 * routeLength + 1;
    const uint32_t run = run_;
    while (state_ == State::Moving && run_ == run) {
        const Vec3 goal = p->waypoint(target_ % n);
        const Vec3 delta = goal - pathPoint_;
        const float d = glm::length(delta);
        if (d > budget) {
            if (d > kEpsilon) {
                pathPoint_ += delta * (budget / d);
                heading = delta;
            }
            break;
        }
        if (arrivals++ >= maxArrivals) break;
        if (d > kEpsilon) heading = delta;
        pathPoint_ = goal;
        // What is left goes into the next stretch: speed 2 for 0.5 s gives 1, and a waypoint 0.4
        // away leaves 0.6.
        budget -= d;
        arrive(*p, n, routeLength);
        if (!path.get()) return;  // a handler took the path away
    }
    if (run_ != run) return;  // restarted or stopped by a handler: it has placed itself
    // The path is read again because a handler may have set another one; the place is then kept in
    // that one's space.
    if (WaypointPath* now = path.get()) pathLocal_ = now->transform().inverseTransformPoint(pathPoint_);
    transform().setPosition(pathPoint_ + offset);
    if (orientToPath) {
        if (state_ == State::Moving) {
            // Looks to the next waypoint, so that the turn begins on arrival.
            const Vec3 ahead = p->waypoint(target_ % n) - pathPoint_;
            if (glm::length(ahead) > kEpsilon) heading = ahead;
        }
        face(heading, seconds);
    }
}

// Called with the follower exactly on its target. The state and next target are settled before any
// event is raised, so a handler's pause(), stop() or startFollowing() is not overwritten
// afterwards.
void PathFollower::arrive(WaypointPath& p, size_t count, size_t routeLength) {
    const int reached = static_cast<int>(target_ % count);
    lastReached_ = reached;
    bool ended = false;
    bool jumpToStart = false;
    const bool last = target_ + 1 >= routeLength;
    switch (loopMode) {
        case PathLoopMode::Once:
            if (last)
                ended = true;
            else
                ++target_;
            break;
        case PathLoopMode::Loop:
            if (routeLength < 2) {
                ended = true;  // a single waypoint: nowhere to go round
            } else if (!last) {
                ++target_;
            } else if (p.closed) {
                target_ = 1;  // the route's last entry is waypoint 0 again
            } else {
                target_ = 0;
                jumpToStart = true;
            }
            break;
        case PathLoopMode::PingPong:
            if (routeLength < 2) {
                ended = true;
            } else if (direction_ > 0 && last) {
                direction_ = -1;
                // Turns back without a second arrival at the end: in a route of 4 entries, 3 is
                // followed by 2.
                target_ = routeLength - 2;
            } else if (direction_ < 0 && target_ == 0) {
                direction_ = 1;
                target_ = 1;
            } else {
                target_ = direction_ > 0 ? target_ + 1 : target_ - 1;
            }
            break;
    }
    if (ended) state_ = State::Finished;

    // Handlers see the follower standing on the waypoint.
    transform().setPosition(pathPoint_ + offset);
    const uint32_t run = run_;
    onWaypointReached.invoke(reached);
    // Stops once a handler begins or ends a run, so no further events are raised for the old one.
    for (size_t i = 0; i < waypointEvents.size() && run_ == run; ++i)
        if (waypointEvents[i].waypoint == reached) waypointEvents[i].onReached.invoke();
    if (run_ != run) return;
    if (ended && state_ == State::Finished) onPathEnd.invoke();
    // The jump waits for the handlers, which still see the object on the last waypoint. advance()
    // then finds itself at distance 0 from waypoint 0 and raises that arrival too.
    if (jumpToStart && run_ == run) pathPoint_ = p.waypoint(0);
}

void PathFollower::face(const Vec3& direction, float seconds) {
    const float len = glm::length(direction);
    if (len < kEpsilon) return;
    const Vec3 dir = direction / len;
    if (std::fabs(glm::dot(dir, math::up())) > 0.999f) return;  // straight up or down: no heading
    const Quat want = math::lookRotation(dir, math::up());
    Transform& t = transform();
    // A negative or non-finite turnSpeed turns at once, just as 0 does.
    if (!(turnSpeed > 0.0f) || !std::isfinite(turnSpeed)) {
        t.setRotation(want);
    } else {
        t.setRotation(math::rotateTowards(t.rotation(), want, turnSpeed * seconds));
    }
}

}  // namespace platform
