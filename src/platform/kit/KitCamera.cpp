/*
 * Adds three component types, PlayerSights, CameraRig and PlayerMover, to whichever registry the
 * caller passes in; it creates no component objects.
 */
#include "platform/kit/KitCamera.hpp"

#include "platform/kit/CameraRig.hpp"
#include "platform/kit/PlayerMover.hpp"
#include "platform/kit/PlayerSights.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

void registerKitCameraComponents(Registry& registry) {
    registry.add<PlayerSights>();
    registry.add<CameraRig>();
    registry.add<PlayerMover>();
}

}  // namespace platform
