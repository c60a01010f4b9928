/*
 * Connects listeners to the mixer. Activation goes to the mixer of the object's own engine, while
 * the static settings go to the current engine's mixer.
 */
#include "platform/audio/AudioListener.hpp"

#include "platform/audio/AudioMixer.hpp"

namespace platform {

void AudioListener::onActivated() {
    if (Engine* e = gameObject().engine()) e->system<AudioMixer>().listenerLive(*this, true);
}

void AudioListener::onDeactivated() {
    if (Engine* e = gameObject().engine()) e->system<AudioMixer>().listenerLive(*this, false);
}

// With no current engine the setters do nothing and the getters report the neutral state: not
// paused, volume 1.
void AudioListener::setPause(bool paused) {
    if (AudioMixer* m = AudioMixer::current()) m->setPaused(paused);
}

bool AudioListener::pause() {
    AudioMixer* m = AudioMixer::current();
    return m && m->paused();
}

void AudioListener::setVolume(float volume) {
    if (AudioMixer* m = AudioMixer::current()) m->setListenerVolume(volume);
}

float AudioListener::volume() {
    AudioMixer* m = AudioMixer::current();
    return m ? m->listenerVolume() : 1.0f;
}

}  // namespace platform
