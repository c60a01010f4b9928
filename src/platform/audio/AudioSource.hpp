#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class AudioMixer;

// Plays clips at its object's position. Changes to the fields reach the mixer once a frame.
//
// Loudness: volume (0..1) times the gain of `outputGroup` and its parents, times the distance
// roll-off for the 3D share of the sound. Roll-off is linear: full volume up to minDistance,
// silent from maxDistance on. spatialBlend mixes between 2D (0: panStereo decides the side) and
// 3D (1: the side comes from where the source sits relative to the listener's right).
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;  // playback rate, 0..3; 2 plays an octave up in half the time
    bool loop = false;
    bool mute = false;  // keeps playing, silently
    float spatialBlend = 0.0f;
    float panStereo = 0.0f;  // -1 left .. 1 right
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool playOnAwake = true;           // starts the clip each time the source is switched on
    std::string outputGroup;           // empty routes to Master
    bool ignoreListenerPause = false;  // keeps playing through AudioListener::setPause (menus)

    static void describe(TypeBuilder<AudioSource>& t);

    // Plays `clip` from the start (or from the time set while stopped), restarting it if it plays.
    void play();
    // Plays `clip` after `delay` seconds of audio time.
    void playDelayed(float delay);
    // Plays `clip` starting exactly on the sample of the DSP clock that `dspTime` names.
    void playScheduled(double dspTime);
    // Fires a clip over whatever the source plays, with the source's settings; it goes when done.
    void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    // Stops the clip and any one-shots.
    void stop();
    void pause();
    void unPause();
    // True while the clip or a one-shot plays (or is scheduled) and the source is not paused.
    bool isPlaying() const;

    // Playhead of the clip, in seconds and in sample frames. Set while stopped, it is where the
    // next play() starts.
    float time() const;
    void setTime(float seconds);
    int timeSamples() const;
    void setTimeSamples(int frames);

    // A temporary 3D source at `position` that plays `clip` once and removes itself.
    static void playClipAtPoint(std::shared_ptr<AudioClip> clip, const Vec3& position, float volume = 1.0f);

protected:
    void onActivated() override;
    void onDeactivated() override;

private:
    friend class AudioMixer;
    AudioMixer* mixer() const;
    // The mixer when a clip can start now; otherwise null, with the reason in the debug log.
    AudioMixer* mixerToPlay(bool haveClip, const char* noClipMessage) const;
    void start(int64_t startAt);

    bool paused_ = false;
    double startPosition_ = 0.0;    // clip frames; used by the next play()
    bool destroyWhenDone_ = false;  // a playClipAtPoint object
};

}  // namespace platform
