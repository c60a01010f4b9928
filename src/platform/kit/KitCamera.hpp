#pragma once
namespace platform {
class Registry;

// Adds the first-person kit's camera and body roles (PlayerSights, CameraRig, PlayerMover).
void registerKitCameraComponents(Registry& registry);

}  // namespace platform
