/*
 * Plays audio sources as voices mixed into interleaved stereo. The game thread starts voices and,
 * in update(), turns source fields into target gains and steps; mix() renders them and may run on
 * the audio thread. The voice list is shared under lock_, and stopping a voice only marks it
 * finished, so that update(true) can remove it later. dspSamples_ is the clock in output frames:
 * mix() advances it, and update(true) does so when no device is attached.
 */
#include "platform/audio/AudioMixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"

namespace platform {

namespace {
// How far a 3D source swings towards one ear: 1 would silence the other ear completely, which
// sounds wrong for anything but headphones pressed to one side.
constexpr float kSpatialPanDepth = 0.8f;
constexpr float kMaxPitch = 3.0f;
// Keeping the rate well above zero also keeps the divisions by it valid.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
}  // namespace

AudioMixer::AudioMixer(Engine& engine) : engine_(engine) {
    // Groups refer to each other by index. Master must come first: its parent of -1 ends the walk
    // in groupGain(), and index 0 is the fallback for unknown names. The parameters below use the
    // same indexes.
    groups_.push_back({"Master", -1, 0.0f});
    groups_.push_back({"Music", 0, 0.0f});
    groups_.push_back({"Sound", 0, 0.0f});
    parameters_.push_back({"MasterVolume", 0});
    parameters_.push_back({"MusicVolume", 1});
    parameters_.push_back({"SoundVolume", 2});
    // After drawing: the listener has followed the camera for this frame.
    hook_ = engine_.addHook(Phase::Render, 1000, [this] { update(true); });
}

// The hook's lambda holds this, so it must not outlive the mixer.
AudioMixer::~AudioMixer() { engine_.removeHook(hook_); }

AudioMixer* AudioMixer::current() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->system<AudioMixer>() : nullptr;
}

// Every 20 dB is a factor of ten, so -20 dB gives 0.1. The minimum counts as true silence, not as
// a very small gain.
float AudioMixer::decibelsToGain(float dB) {
    if (!(dB > kMinDecibels)) return 0.0f;  // NaN is silence too
    return std::pow(10.0f, std::min(dB, kMaxDecibels) / 20.0f);
}

// Half gain is about -6 dB. Zero, negative and NaN gains give the minimum, which the reverse
// conversion turns back into silence.
float AudioMixer::gainToDecibels(float gain) {
    if (!(gain > 0.0f)) return kMinDecibels;
    return std::clamp(20.0f * std::log10(gain), kMinDecibels, kMaxDecibels);
}

// --- Groups -------------------------------------------------------------------------------

int AudioMixer::findGroup(const std::string& name) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return static_cast<int>(i);
    return -1;
}

const AudioMixer::Parameter* AudioMixer::findParameter(const std::string& name) const {
    for (auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// The parent must already exist, so its index is lower than the new group's and the walk up the
// parents cannot go round in circles.
bool AudioMixer::addGroup(const std::string& name, const std::string& parent) {
    const int p = findGroup(parent);
    if (name.empty() || findGroup(name) >= 0 || p < 0) {
        Log::debug("AudioMixer: cannot add group \"" + name + "\" under \"" + parent + "\"");
        return false;
    }
    groups_.push_back({name, p, 0.0f});
    return true;
}

bool AudioMixer::hasGroup(const std::string& name) const { return findGroup(name) >= 0; }

bool AudioMixer::exposeVolume(const std::string& parameter, const std::string& group) {
    const int g = findGroup(group);
    if (g < 0 || parameter.empty()) return false;
    // A name that is already exposed is pointed at the new group instead of being listed twice.
    for (auto& p : parameters_)
        if (p.name == parameter) {
            p.group = g;
            return true;
        }
    parameters_.push_back({parameter, g});
    return true;
}

bool AudioMixer::setFloat(const std::string& parameter, float dB) {
    const Parameter* p = findParameter(parameter);
    if (!p) {
        Log::debug("AudioMixer: no exposed parameter \"" + parameter + "\"");
        return false;
    }
    // std::clamp would let NaN through, so it is stopped here.
    if (std::isnan(dB)) {
        Log::debug("AudioMixer: " + parameter + " set to NaN; ignored");
        return false;
    }
    groups_[static_cast<size_t>(p->group)].volumeDb = std::clamp(dB, kMinDecibels, kMaxDecibels);
    update(false);  // volume sliders are heard at once, not a frame later
    return true;
}

bool AudioMixer::getFloat(const std::string& parameter, float* value) const {
    const Parameter* p = findParameter(parameter);
    if (!p) return false;
    if (value) *value = groups_[static_cast<size_t>(p->group)].volumeDb;
    return true;
}

bool AudioMixer::clearFloat(const std::string& parameter) {
    // 0 dB is a gain of 1, the level a group starts with.
    return findParameter(parameter) && setFloat(parameter, 0.0f);
}

// Multiplies the listener volume by the gain of the group and of each parent. Music and Master
// both at -6 dB give about 0.5 * 0.5 = 0.25, the same as -12 dB.
float AudioMixer::groupGain(const std::string& group) const {
    int g = group.empty() ? 0 : findGroup(group);
    if (g < 0) {
        // insert() succeeds only for a new name, so each unknown group is logged once and not on
        // every update.
        if (unknownGroups_.insert(group).second)
            Log::debug("AudioMixer: no group \"" + group + "\"; playing through Master");
        g = 0;
    }
    float gain = listenerVolume_;
    for (; g >= 0; g = groups_[static_cast<size_t>(g)].parent)
        gain *= decibelsToGain(groups_[static_cast<size_t>(g)].volumeDb);
    return gain;
}

// --- Listener ------------------------------------------------------------------------------

void AudioMixer::setPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }

void AudioMixer::setListenerVolume(float volume) {
    listenerVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    update(false);
}

void AudioMixer::listenerLive(AudioListener& listener, bool live) {
    // Removing it first keeps a listener from being listed twice and moves one that is switched on
    // again to the end.
    std::erase(listeners_, &listener);
    if (live) {
        listeners_.push_back(&listener);
        if (listeners_.size() > 1) Log::debug("AudioMixer: more than one audio listener; using the last one");
    }
}

// --- Clock and device ----------------------------------------------------------------------

void AudioMixer::setSampleRate(int hz) {
    hz = std::clamp(hz, kMinRate, kMaxRate);
    std::lock_guard<std::mutex> g(lock_);
    const int old = sampleRate_.load();
    if (old == hz) return;
    // Keep the clock and any scheduled starts at the same point in seconds.
    const double ratio = static_cast<double>(hz) / old;
    // Going from 24000 to 48000 Hz the ratio is 2: a clock at 24000 becomes 48000, still one
    // second, and each step halves. Voice positions count clip frames, so they stay as they are.
    dspSamples_.store(static_cast<int64_t>(std::llround(static_cast<double>(dspSamples_.load()) * ratio)));
    for (Voice& v : voices_) {
        v.startAt = static_cast<int64_t>(std::llround(static_cast<double>(v.startAt) * ratio));
        v.step /= ratio;
    }
    // The leftover fraction was counted at the old rate.
    pendingFrames_ = 0.0;
    sampleRate_.store(hz);
}

void AudioMixer::setDeviceAttached(bool attached) {
    deviceAttached_ = attached;
    pendingFrames_ = 0.0;
}

size_t AudioMixer::voiceCount() const {
    std::lock_guard<std::mutex> g(lock_);
    return voices_.size();
}

// --- Voices (game thread) ------------------------------------------------------------------

AudioMixer::SourceMix AudioMixer::evaluate(const AudioSource& s) const {
    SourceMix m;
    m.pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.0f, kMaxPitch) : 1.0f;
    m.ignoreListenerPause = s.ignoreListenerPause;
    // Returns after pitch is set, so a muted voice still moves through its clip and is in the
    // right place when unmuted.
    if (s.mute) return m;
    const float volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.0f, 1.0f) : 0.0f;
    float gain = volume * groupGain(s.outputGroup);
    const float blend = std::isfinite(s.spatialBlend) ? std::clamp(s.spatialBlend, 0.0f, 1.0f) : 0.0f;
    float pan = std::isfinite(s.panStereo) ? std::clamp(s.panStereo, -1.0f, 1.0f) : 0.0f;
    if (blend > 0.0f) {
        float rolloff = 0.0f, side = 0.0f;
        if (const AudioListener* l = listener()) {
            const Vec3 offset = s.transform().position() - l->transform().position();
            const float d = glm::length(offset);
            const float lo = std::max(0.0f, s.minDistance);
            const float hi = std::max(lo, s.maxDistance);
            // Full level up to the near distance, then a straight line down to nothing at the far
            // one: with 1 and 11, a distance of 6 gives 0.5. If both are equal, one of the first
            // two cases applies and the division is never reached.
            if (d <= lo)
                rolloff = 1.0f;
            else if (d >= hi)
                rolloff = 0.0f;
            else
                rolloff = (hi - d) / (hi - lo);
            // A source on top of the listener has no direction, so it stays centred.
            if (d > 1e-4f) side = glm::dot(offset / d, l->transform().right()) * kSpatialPanDepth;
        }
        // The 2D share ignores distance: with blend 0.5, a source out of range still plays at half
        // its gain.
        gain *= (1.0f - blend) + blend * rolloff;
        pan = (1.0f - blend) * pan + blend * side;
    }
    // Balance: the centre keeps both sides at full level; panning lowers the far side.
    m.gainL = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
    m.gainR = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
    return m;
}

// Needs a clip that is not null. Asking for its length waits for a deferred clip here, before the
// lock is taken, so the audio thread is not held up by it.
uint64_t AudioMixer::startVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool main, float scale,
                                int64_t startAt, double position) {
    if (!listener() && source.spatialBlend > 0.0f && !warnedNoListener_) {
        warnedNoListener_ = true;
        Log::debug("AudioMixer: no audio listener; 3D sources are heard only in their 2D share");
    }
    const SourceMix m = evaluate(source);
    Voice v;
    v.owner = source.instanceId();
    v.main = main;
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output moves 0.5 at a
    // time.
    v.step = static_cast<double>(m.pitch) * clip->frequency() / sampleRate();
    v.startAt = startAt;
    v.position = std::clamp(position, 0.0, static_cast<double>(std::max<int64_t>(clip->samples() - 1, 0)));
    v.scale = scale;
    // Current and target gains start equal, so the sound begins at full level instead of gliding
    // up.
    v.gainL = v.targetL = m.gainL * scale;
    v.gainR = v.targetR = m.gainR * scale;
    v.loop = main && source.loop;
    v.paused = false;
    v.ignoreListenerPause = m.ignoreListenerPause;
    // Moved last, because the lines above still read the clip. The voice's share keeps the clip
    // alive even if the source drops it.
    v.clip = std::move(clip);
    std::lock_guard<std::mutex> g(lock_);
    v.id = nextVoice_++;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

// With mainOnly, one-shot voices of the same source play on.
void AudioMixer::stopVoices(uint64_t owner, bool mainOnly) {
    std::lock_guard<std::mutex> g(lock_);
    for (Voice& v : voices_)
        if (v.owner == owner && (v.main || !mainOnly)) v.finished = true;
}

void AudioMixer::pauseVoices(uint64_t owner, bool paused) {
    std::lock_guard<std::mutex> g(lock_);
    for (Voice& v : voices_)
        if (v.owner == owner) v.paused = paused;
}

// Also true for a voice whose scheduled start is still ahead. The listener's pause is not
// considered.
bool AudioMixer::ownerPlaying(uint64_t owner) const {
    std::lock_guard<std::mutex> g(lock_);
    for (const Voice& v : voices_)
        if (v.owner == owner && !v.finished && !v.paused) return true;
    return false;
}

bool AudioMixer::mainPosition(uint64_t owner, double& position, std::shared_ptr<const AudioClip>* clip) const {
    std::lock_guard<std::mutex> g(lock_);
    for (const Voice& v : voices_)
        if (v.owner == owner && v.main && !v.finished) {
            position = v.position;
            if (clip) *clip = v.clip;
            return true;
        }
    return false;
}

// The position is in clip frames and is held to the last frame at most. Returns false when the
// source has no unfinished main voice.
bool AudioMixer::setMainPosition(uint64_t owner, double position) {
    std::lock_guard<std::mutex> g(lock_);
    for (Voice& v : voices_)
        if (v.owner == owner && v.main && !v.finished) {
            v.position = std::clamp(position, 0.0, static_cast<double>(std::max<int64_t>(v.clip->samples() - 1, 0)));
            return true;
        }
    return false;
}

// sources_ holds plain pointers, so a source must be reported as not live before it is destroyed.
void AudioMixer::sourceLive(AudioSource& source, bool live) {
    if (live) {
        sources_[source.instanceId()] = &source;
    } else {
        sources_.erase(source.instanceId());
        stopVoices(source.instanceId(), false);
    }
}

// With endOfFrame false this only refreshes the voices' settings; the clock stays put and no voice
// is removed.
void AudioMixer::update(bool endOfFrame) {
    std::unordered_map<uint64_t, SourceMix> mixes;
    // Declared ahead of the lock further down, so it is destroyed after that lock is released and
    // clip memory is not freed while the audio thread waits.
    std::vector<std::shared_ptr<const AudioClip>> retired;
    std::vector<uint64_t> owners;
    {
        std::lock_guard<std::mutex> g(lock_);
        for (const Voice& v : voices_)
            if (!v.finished) owners.push_back(v.owner);
    }
    // Transforms and fields are read outside the lock: only this thread changes the voice list.
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    std::unordered_map<uint64_t, bool> loops;
    for (uint64_t id : owners)
        if (auto it = sources_.find(id); it != sources_.end()) {
            mixes[id] = evaluate(*it->second);
            loops[id] = it->second->loop;
        }

    int64_t advance = 0;
    if (endOfFrame && !deviceAttached_) {
        // Unscaled time, so slow motion in the game does not slow the sound.
        const float dt = engine_.clock().state().unscaledDeltaTime;
        if (std::isfinite(dt) && dt > 0.0f) {
            pendingFrames_ += static_cast<double>(dt) * sampleRate();
            // Only whole frames are taken and the fraction is carried over: 0.01 s at 22050 Hz is
            // 220.5, so 220 now and 0.5 saved. Dropping it would let the clock fall behind.
            advance = static_cast<int64_t>(pendingFrames_);
            pendingFrames_ -= static_cast<double>(advance);
        }
    }

    std::lock_guard<std::mutex> g(lock_);
    const double rate = sampleRate();
    const bool paused = paused_.load(std::memory_order_relaxed);
    const int64_t now = dspSamples_.load();
    for (Voice& v : voices_) {
        if (v.finished) continue;
        auto it = mixes.find(v.owner);
        if (it == mixes.end()) {
            v.finished = true;  // its source is gone
            continue;
        }
        const SourceMix& m = it->second;
        v.targetL = m.gainL * v.scale;
        v.targetR = m.gainR * v.scale;
        v.step = static_cast<double>(m.pitch) * v.clip->frequency() / rate;
        v.ignoreListenerPause = m.ignoreListenerPause;
        if (v.main) v.loop = loops[v.owner];
        if (advance > 0 && !v.paused && (!paused || v.ignoreListenerPause)) {
            // A voice due to start within this stretch moves only by what is left after its start:
            // 300 frames ahead in an advance of 800 means 500 frames.
            const int64_t offset = std::max<int64_t>(v.startAt - now, 0);
            if (offset < advance) skip(v, advance - offset);
        }
    }
    if (advance > 0) dspSamples_.store(now + advance, std::memory_order_release);
    if (!endOfFrame) return;

    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->finished) {
            // The clip is moved out before the voice is erased, so that dropping it is put off
            // until the end of the call.
            retired.push_back(std::move(it->clip));
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    // Sources made by playClipAtPoint go once they fall silent.
    std::vector<AudioSource*> done;
    for (auto& [id, s] : sources_)
        if (s->destroyWhenDone_ && !s->destroyQueued() &&
            std::none_of(voices_.begin(), voices_.end(), [id = id](const Voice& v) { return v.owner == id; }))
            done.push_back(s);
    for (AudioSource* s : done) engine_.destroy(s->gameObject());
}

// --- Rendering (audio thread) --------------------------------------------------------------

void AudioMixer::skip(Voice& v, int64_t frames) {
    v.gainL = v.targetL;
    v.gainR = v.targetR;
    const double length = static_cast<double>(v.clip->samples());
    if (length <= 0.0) {
        v.finished = true;
        return;
    }
    // At pitch 0 the voice stands still and does not finish.
    if (v.step <= 0.0) return;
    v.position += v.step * static_cast<double>(frames);
    if (v.position >= length) {
        // A looping clip of 100 frames at position 95, moved by 20, wraps from 115 to 15.
        if (v.loop)
            v.position = std::fmod(v.position, length);
        else
            v.finished = true;
    }
}

// Adds the voice to what is already in out, starting offset frames in. frames must be above zero,
// since the gain glide divides by it; mix() sees to that.
void AudioMixer::render(Voice& v, float* out, int offset, int frames) {
    const int64_t length = v.clip->samples();
    if (length <= 0) {
        v.finished = true;
        return;
    }
    if (v.clip->silentOnly()) {  // nothing to read: it only takes its time
        skip(v, frames);
        return;
    }
    float gL = v.gainL, gR = v.gainR;
    // Gains glide to their new values over the block, so a source moving or a slider dragging
    // does not click.
    const float dL = (v.targetL - gL) / static_cast<float>(frames);
    const float dR = (v.targetR - gR) / static_cast<float>(frames);
    const double step = v.step;
    // A frozen voice is silent and keeps its position, so raising the pitch resumes it from there.
    if (step <= 0.0) {
        v.gainL = v.targetL;
        v.gainR = v.targetR;
        return;
    }
    const float* a = v.clip->data().data();
    const bool stereo = v.clip->channels() == 2;
    const double last = static_cast<double>(length - 1);
    const double end = static_cast<double>(length);
    double pos = v.position;
    float* o = out + 2 * offset;
    int i = 0;
    while (i < frames) {
        // Checked on each pass, since a block longer than the clip can wrap several times.
        if (pos >= end) {
            if (!v.loop) {
                v.finished = true;
                break;
            }
            pos = std::fmod(pos, end);
        }
        // Both interpolation points inside the clip.
        if (stereo) {
            // Linear interpolation between frames k and k + 1; pos below last ensures that k + 1
            // exists. At pos 2.25, frames worth 0.4 and 0.8 give 0.5.
            for (; i < frames && pos < last; ++i, pos += step, gL += dL, gR += dR) {
                const int64_t k = static_cast<int64_t>(pos);
                const float f = static_cast<float>(pos - static_cast<double>(k));
                const float* s = a + 2 * k;
                o[2 * i] += (s[0] + (s[2] - s[0]) * f) * gL;
                o[2 * i + 1] += (s[1] + (s[3] - s[1]) * f) * gR;
            }
        } else {
            for (; i < frames && pos < last; ++i, pos += step, gL += dL, gR += dR) {
                const int64_t k = static_cast<int64_t>(pos);
                const float f = static_cast<float>(pos - static_cast<double>(k));
                const float s = a[k] + (a[k + 1] - a[k]) * f;
                o[2 * i] += s * gL;
                o[2 * i + 1] += s * gR;
            }
        }
        if (i >= frames || pos < last) break;
        if (pos < end) {
            // The last frame leans towards the start of the clip when it loops, towards silence
            // when it ends.
            const int64_t k = length - 1;
            // In a 100-frame clip at 99.5, f is 0.5: halfway from the last frame to the first one
            // when looping, or to silence.
            const float f = static_cast<float>(pos - last);
            const int c = stereo ? 2 : 1;
            // c - 1 picks the right channel in stereo and the same single sample in mono.
            const float l0 = a[k * c], r0 = a[k * c + (c - 1)];
            const float l1 = v.loop ? a[0] : 0.0f, r1 = v.loop ? a[c - 1] : 0.0f;
            o[2 * i] += (l0 + (l1 - l0) * f) * gL;
            o[2 * i + 1] += (r0 + (r1 - r0) * f) * gR;
            ++i;
            pos += step;
            gL += dL;
            gR += dR;
        }
    }
    v.position = pos;
    // Set exactly to the targets, so rounding from the many small gain steps does not carry into
    // the next block.
    v.gainL = v.targetL;
    v.gainR = v.targetR;
}

// Fills out with 2 * frames floats, left and right in turn. Without voices to play, the result is
// silence.
void AudioMixer::mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    std::lock_guard<std::mutex> g(lock_);
    const int64_t now = dspSamples_.load(std::memory_order_relaxed);
    const bool paused = paused_.load(std::memory_order_relaxed);
    for (Voice& v : voices_) {
        if (v.finished || v.paused || (paused && !v.ignoreListenerPause)) continue;
        // For a clock at 1000 and a start at 1100, a block of 512 begins the voice 100 frames in
        // and renders 412. A start in the past gives 0.
        const int64_t offset = std::max<int64_t>(v.startAt - now, 0);
        if (offset >= frames) continue;
        render(v, out, static_cast<int>(offset), frames - static_cast<int>(offset));
    }
    // Limited after all voices are summed, since voices that fit on their own can exceed the range
    // together.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // The clock moves on even while paused, so scheduled starts keep their place in time.
    dspSamples_.store(now + frames, std::memory_order_release);
}

}  // namespace platform
