#pragma once
// The cut-scene, camera-tween and gameplay-tutorial components of the level set pieces.
namespace platform {
class Registry;
}

void registerCutsceneComponents(platform::Registry& registry);
