/*
 * Registers the waypoint path and its follower as component types in the registry it is given.
 */
#include "platform/path/PathComponents.hpp"

#include "platform/path/PathFollower.hpp"
#include "platform/path/WaypointPath.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

void registerPathComponents(Registry& registry) {
    registry.add<WaypointPath>();
    registry.add<PathFollower>();
}

}  // namespace platform
