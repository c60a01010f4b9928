/*
 * Turns play, pause and seek calls on a component into voice operations on the mixer, keyed by the
 * component's instance id. play(), playDelayed() and playScheduled() each work out a start sample
 * on the DSP clock and meet in start(), which replaces the source's main voice, while one-shots go
 * to the mixer directly and overlap it. Kept here are paused_ and startPosition_, the latter
 * holding a seek made while no main voice exists. Without an engine there is no mixer, and no
 * voice is started.
 */
#include "platform/audio/AudioSource.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.LS_FIELD(clip)
        .LS_FIELD(volume)
        .LS_FIELD(pitch)
        .LS_FIELD(loop)
        .LS_FIELD(mute)
        .LS_FIELD(spatialBlend)
        .LS_FIELD(panStereo)
        .LS_FIELD(minDistance)
        .LS_FIELD(maxDistance)
        .LS_FIELD(playOnAwake)
        .LS_FIELD(outputGroup)
        .LS_FIELD(ignoreListenerPause)
        .method("play", &AudioSource::play)
        .method("playDelayed", &AudioSource::playDelayed)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause);
}

AudioMixer* AudioSource::mixer() const {
    Engine* e = gameObject().engine();
    return e ? &e->system<AudioMixer>() : nullptr;
}

void AudioSource::onActivated() {
    if (AudioMixer* m = mixer()) m->sourceLive(*this, true);
    if (playOnAwake && clip) play();
}

void AudioSource::onDeactivated() {
    if (AudioMixer* m = mixer()) m->sourceLive(*this, false);
    // Switching off forgets a pause and a stored seek, so the next activation starts unpaused from
    // frame 0.
    paused_ = false;
    startPosition_ = 0.0;
}

AudioMixer* AudioSource::mixerToPlay(bool haveClip, const char* noClipMessage) const {
    if (!haveClip) {
        Log::debug(gameObject().name() + noClipMessage);
        return nullptr;
    }
    if (!isActiveAndEnabled()) {
        Log::debug(gameObject().name() + ": cannot play a switched-off AudioSource");
        return nullptr;
    }
    return mixer();
}

void AudioSource::start(int64_t startAt) {
    AudioMixer* m = mixerToPlay(clip != nullptr, ": AudioSource has no clip to play");
    if (!m) return;
    // Only the main voice is replaced; one-shots already sounding carry on.
    m->stopVoices(instanceId(), true);
    // Starting the clip ends a pause for the whole source. One-shots held by that pause must be
    // released here, or they would stay held while paused_ says otherwise.
    if (paused_) m->pauseVoices(instanceId(), false);
    paused_ = false;
    m->startVoice(*this, clip, true, 1.0f, startAt, startPosition_);
    // The stored seek serves one start only; a later play() begins at frame 0 unless a new
    // position is set.
    startPosition_ = 0.0;
}

void AudioSource::play() {
    if (AudioMixer* m = mixer()) start(m->dspSamples());
}

void AudioSource::playDelayed(float delay) {
    AudioMixer* m = mixer();
    if (!m) return;
    // Negative and non-finite delays count as no delay. At 48000 Hz a delay of 0.5 becomes 24000
    // samples past the current clock.
    const double d = std::isfinite(delay) ? std::max(0.0f, delay) : 0.0;
    start(m->dspSamples() + static_cast<int64_t>(std::llround(d * m->sampleRate())));
}

void AudioSource::playScheduled(double dspTime) {
    AudioMixer* m = mixer();
    if (!m) return;
    if (!std::isfinite(dspTime)) {
        Log::debug(gameObject().name() + ": playScheduled at a time that is not a number");
        return;
    }
    // A time already past starts at once; so does one absurdly far ahead, rather than overflow.
    const double at = std::clamp(dspTime * m->sampleRate(), 0.0, 9.0e18);
    start(std::max(static_cast<int64_t>(std::llround(at)), m->dspSamples()));
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    AudioMixer* m = mixerToPlay(oneShot != nullptr, ": playOneShot with no clip");
    if (!m) return;
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    m->startVoice(*this, std::move(oneShot), false, scale, m->dspSamples(), 0.0);
    // A one-shot fired on a paused source is held as well, and unPause() releases it with the
    // other voices.
    if (paused_) m->pauseVoices(instanceId(), true);
}

void AudioSource::stop() {
    if (AudioMixer* m = mixer()) m->stopVoices(instanceId(), false);
    paused_ = false;
    startPosition_ = 0.0;
}

void AudioSource::pause() {
    paused_ = true;
    if (AudioMixer* m = mixer()) m->pauseVoices(instanceId(), true);
}

void AudioSource::unPause() {
    paused_ = false;
    if (AudioMixer* m = mixer()) m->pauseVoices(instanceId(), false);
}

bool AudioSource::isPlaying() const {
    AudioMixer* m = mixer();
    return m && m->ownerPlaying(instanceId());
}

float AudioSource::time() const {
    AudioMixer* m = mixer();
    double pos = startPosition_;
    std::shared_ptr<const AudioClip> playing;
    // The rate comes from the clip the voice is playing, because the `clip` field may have been
    // reassigned since the voice started.
    if (m && m->mainPosition(instanceId(), pos, &playing)) return static_cast<float>(pos / playing->frequency());
    return clip ? static_cast<float>(pos / clip->frequency()) : 0.0f;
}

void AudioSource::setTime(float seconds) {
    if (!std::isfinite(seconds)) return;
    AudioMixer* m = mixer();
    double pos = 0.0;
    std::shared_ptr<const AudioClip> playing;
    if (m && m->mainPosition(instanceId(), pos, &playing)) {
        m->setMainPosition(instanceId(), static_cast<double>(seconds) * playing->frequency());
    } else if (clip) {
        // With no main voice the seek is stored, limited to the last frame: 5 seconds into a
        // 48000-frame clip at 48000 Hz gives 47999. The inner max keeps the upper bound at 0 for
        // an empty clip.
        startPosition_ = std::clamp(static_cast<double>(seconds) * clip->frequency(), 0.0,
                                    static_cast<double>(std::max<int64_t>(clip->samples() - 1, 0)));
    }
}

int AudioSource::timeSamples() const {
    AudioMixer* m = mixer();
    double pos = startPosition_;
    if (m) m->mainPosition(instanceId(), pos, nullptr);
    return static_cast<int>(pos);
}

void AudioSource::setTimeSamples(int frames) {
    AudioMixer* m = mixer();
    if (m && m->setMainPosition(instanceId(), static_cast<double>(frames))) return;
    if (clip)
        startPosition_ = std::clamp(static_cast<double>(frames), 0.0,
                                    static_cast<double>(std::max<int64_t>(clip->samples() - 1, 0)));
}

void AudioSource::playClipAtPoint(std::shared_ptr<AudioClip> clip, const Vec3& position, float volume) {
    Engine* e = Engine::currentOrNull();
    if (!e || !clip) return;
    GameObject& go = e->createObject("One shot audio");
    go.transform().setPosition(position);
    auto& s = go.addComponent<AudioSource>();
    s.clip = std::move(clip);
    s.volume = volume;
    s.spatialBlend = 1.0f;
    s.outputGroup = "Sound";
    s.destroyWhenDone_ = true;
    // Started by hand once the fields are set, since the clip is still null while the component is
    // being added and playOnAwake would find nothing to play then.
    s.play();
}

}  // namespace platform
