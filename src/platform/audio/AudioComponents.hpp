#pragma once

namespace platform {

class Registry;

// Adds AudioSource and AudioListener to the registry, and the WAV loader for clip fields.
void registerAudioComponents(Registry& registry);

}  // namespace platform
