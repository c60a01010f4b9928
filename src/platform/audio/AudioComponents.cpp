/*
 * Makes sound usable from scenes in one call: two component types go into the given registry, then
 * the WAV loader installs itself.
 */
#include "platform/audio/AudioComponents.hpp"

#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/WavFile.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

void registerAudioComponents(Registry& registry) {
    registry.add<AudioSource>();
    registry.add<AudioListener>();
    WavFile::registerLoader();
}

}  // namespace platform
