#pragma once
// The mixer: groups with volumes in dB, the voices that sources play, and the DSP clock.
//
// Two threads meet here. The game thread starts and stops voices through AudioSource and, once a
// frame in an engine hook, hands every voice its gains and playback rate from the sources and the
// listener. The audio device's thread calls mix(); it touches only the voice list (under a mutex)
// and never calls game code. Finished voices are retired on the game thread, so clips are never
// freed on the audio thread.
//
// With no device attached (headless runs, tests) the same hook plays the part of a silent device:
// it advances the DSP clock by the frame's unscaled time and moves every voice on by as much.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Engine.hpp"

namespace platform {

class AudioSource;
class AudioListener;

class AudioMixer : public System {
public:
    static constexpr int kDefaultSampleRate = 48000;
    // Volumes at or below this are silence.
    static constexpr float kMinDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

    explicit AudioMixer(Engine& engine);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The current engine's mixer, or null when there is no engine.
    static AudioMixer* current();

    static float decibelsToGain(float dB);
    static float gainToDecibels(float gain);

    // --- Groups and exposed parameters ---------------------------------------------------
    // "Master", "Music" and "Sound" exist from the start, with "MasterVolume", "MusicVolume" and
    // "SoundVolume" exposed. A new group hangs under `parent`; false when the name is taken or the
    // parent is unknown.
    bool addGroup(const std::string& name, const std::string& parent = "Master");
    bool hasGroup(const std::string& name) const;
    // Exposes the volume of a group under a parameter name.
    bool exposeVolume(const std::string& parameter, const std::string& group);
    // Sets an exposed parameter in dB (clamped to -80..20). False, with a debug line, for an
    // unknown name or a value that is not a number.
    bool setFloat(const std::string& parameter, float dB);
    bool getFloat(const std::string& parameter, float* value) const;
    // Back to 0 dB.
    bool clearFloat(const std::string& parameter);
    // The linear gain a voice routed to `group` gets from the group chain up to Master (and the
    // listener volume). Unknown groups route to Master.
    float groupGain(const std::string& group) const;

    // --- Listener-wide state -------------------------------------------------------------
    void setPaused(bool paused);
    bool paused() const { return paused_.load(std::memory_order_relaxed); }
    void setListenerVolume(float volume);
    float listenerVolume() const { return listenerVolume_; }
    // The listener sources are heard from: the last one switched on that is still live.
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

    // --- Clock and device ----------------------------------------------------------------
    int sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    // Output rate of the device (8 kHz .. 192 kHz). Call before the device starts.
    void setSampleRate(int hz);
    // Seconds of audio mixed (or, without a device, of audio that would have been mixed).
    double dspTime() const { return static_cast<double>(dspSamples()) / sampleRate(); }
    int64_t dspSamples() const { return dspSamples_.load(std::memory_order_acquire); }
    // A backend that calls mix() from its device says so; the frame hook then leaves the clock
    // to the device.
    void setDeviceAttached(bool attached);
    bool deviceAttached() const { return deviceAttached_; }

    // Renders `frames` frames of interleaved stereo into `out` (overwriting it) and advances the
    // DSP clock. Safe to call from the audio thread.
    void mix(float* out, int frames);

    // Voices not yet retired (playing, paused, scheduled or finished since the last frame).
    size_t voiceCount() const;

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Group {
        std::string name;
        int parent;  // -1 for Master
        float volumeDb = 0.0f;
    };
    struct Parameter {
        std::string name;
        int group;
    };
    struct Voice {
        uint64_t id = 0;
        uint64_t owner = 0;  // instance id of the source
        bool main = false;   // the source's own clip, as opposed to a one-shot
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;                 // in clip frames
        double step = 1.0;                     // clip frames per output frame
        int64_t startAt = 0;                   // DSP sample the voice starts on
        float gainL = 0.0f, gainR = 0.0f;      // what the last block ended with
        float targetL = 0.0f, targetR = 0.0f;  // what the game asked for
        float scale = 1.0f;                    // one-shot volume scale
        bool loop = false;
        bool paused = false;
        bool ignoreListenerPause = false;
        bool finished = false;
    };
    // Gains and rate of a source as the game sees it this frame.
    struct SourceMix {
        float gainL = 0.0f, gainR = 0.0f;
        float pitch = 1.0f;
        bool ignoreListenerPause = false;
    };

    // Called by AudioSource and AudioListener (game thread).
    uint64_t startVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool main, float scale,
                        int64_t startAt, double position);
    void stopVoices(uint64_t owner, bool mainOnly);
    void pauseVoices(uint64_t owner, bool paused);
    bool ownerPlaying(uint64_t owner) const;
    // Playhead of the source's own voice in clip frames; false when it has none.
    bool mainPosition(uint64_t owner, double& position, std::shared_ptr<const AudioClip>* clip) const;
    bool setMainPosition(uint64_t owner, double position);
    void sourceLive(AudioSource& source, bool live);
    void listenerLive(AudioListener& listener, bool live);

    SourceMix evaluate(const AudioSource& source) const;
    int findGroup(const std::string& name) const;
    const Parameter* findParameter(const std::string& name) const;
    // Hands every voice its gains and rate from its source. At the end of a frame it also runs the
    // silent device when none is attached and retires finished voices.
    void update(bool endOfFrame);
    // Moves a voice on by `frames` output frames without rendering them.
    static void skip(Voice& v, int64_t frames);
    static void render(Voice& v, float* out, int offset, int frames);

    Engine& engine_;
    Engine::HookId hook_;
    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
    std::unordered_map<uint64_t, AudioSource*> sources_;  // live sources by instance id
    std::vector<AudioListener*> listeners_;
    float listenerVolume_ = 1.0f;
    bool deviceAttached_ = false;
    double pendingFrames_ = 0.0;
    uint64_t nextVoice_ = 1;
    bool warnedNoListener_ = false;
    mutable std::unordered_set<std::string> unknownGroups_;  // logged once each

    mutable std::mutex lock_;  // guards voices_
    std::vector<Voice> voices_;
    std::atomic<int64_t> dspSamples_{0};
    std::atomic<int> sampleRate_{kDefaultSampleRate};
    std::atomic<bool> paused_{false};
};

}  // namespace platform
