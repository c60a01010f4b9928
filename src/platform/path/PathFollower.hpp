#pragma once
// Moves its object along a WaypointPath at `speed` metres per second of scaled time, in the
// engine's Animate phase.
//
// Following begins with startFollowing() (or by itself when the component starts, with
// startOnAwake): the follower heads from where it stands to waypoint 0, then on through the path.
// Its object sits at the point on the path plus `offset` (world). Loop modes:
//   Once      through the path once (a closed path back to waypoint 0), then onPathEnd, once;
//   Loop      round and round: a closed path runs its closing leg, an open one jumps from the
//             last waypoint back to the first;
//   PingPong  to the end and back, forever.
// Each waypoint reached raises onWaypointReached with its index, then the waypointEvents listed
// for that index, in list order. pause() and resume() hold and continue; stop() holds where it
// is and forgets the progress, so that the next startFollowing() begins again at waypoint 0.
// With orientToPath the object turns to face where it goes, at turnSpeed degrees per second
// (0 turns at once).
// A route that moves while it is followed carries its follower with it: the follower's place on
// the route is kept in the path object's space.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/path/WaypointPath.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

enum class PathLoopMode { Once, Loop, PingPong };
std::vector<std::pair<std::string, PathLoopMode>> enumNames(PathLoopMode);

// Scene events for one waypoint (each binding may carry a fixed argument).
struct WaypointEvent {
    int waypoint = 0;
    SceneEvent<> onReached;

    static void describe(TypeBuilder<WaypointEvent>& t);
};

class PathFollower : public Behaviour {
public:
    using LoopMode = PathLoopMode;

    Ref<WaypointPath> path;
    float speed = 2.0f;
    bool startOnAwake = true;
    PathLoopMode loopMode = PathLoopMode::Once;
    bool orientToPath = false;
    float turnSpeed = 360.0f;
    Vec3 offset{0.0f};

    SceneEvent<int> onWaypointReached;
    std::vector<WaypointEvent> waypointEvents;
    SceneEvent<> onPathEnd;

    static void describe(TypeBuilder<PathFollower>& t);

    void startFollowing();
    void pause();
    void resume();
    void stop();
    // Takes effect at once, also while moving; negative speeds read as 0.
    void setSpeed(float metresPerSecond);

    bool isMoving() const { return state_ == State::Moving; }
    bool isPaused() const { return state_ == State::Paused; }
    // Ran to the end of a Once path.
    bool finished() const { return state_ == State::Finished; }
    // The waypoint it heads for (after the end of a Once path: the last one).
    int currentWaypoint() const;
    // The last waypoint reached in this run, or -1.
    int lastWaypointReached() const { return lastReached_; }

    // One step of `seconds`; the path system calls it every frame.
    void advance(float seconds);

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    enum class State { Idle, Moving, Paused, Finished };
    void arrive(WaypointPath& p, size_t count, size_t routeLength);
    void face(const Vec3& direction, float seconds);

    State state_ = State::Idle;
    size_t target_ = 0;  // position in the route: waypoints 0..n-1, then 0 again when closed
    int direction_ = 1;
    int lastReached_ = -1;
    uint32_t run_ = 0;  // changes with every start and stop, so handlers can restart safely
    Vec3 pathPoint_{0.0f};
    Vec3 pathLocal_{0.0f};  // pathPoint_ in the path object's space
};

}  // namespace platform
