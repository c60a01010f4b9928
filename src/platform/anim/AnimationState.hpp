#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.hpp"

namespace platform {

class Animation;
class Animator;

// Playback of one clip on one object: where the playhead is, how fast it moves, how much it
// counts in the blend. Handed out by Animation::state(name); the Animator keeps one per state.
class AnimationState {
public:
    AnimationState(std::string name, std::shared_ptr<AnimationClip> clip);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }

    // Seconds per second of scaled time; negative plays backwards (from the end when started).
    float speed = 1.0f;
    // Share of the blend, 0..1. Play sets it to 1; cross-fades move it.
    float weight = 0.0f;
    // Higher layers take what they animate first; lower layers get what is left.
    int layer = 0;
    WrapMode wrapMode = WrapMode::Once;
    // True while the state plays.
    bool enabled = false;

    // Playhead in seconds. Looping clips keep counting up (normalizedTime passes 1 each loop).
    // Setting it to length() jumps to the end.
    float time() const { return static_cast<float>(time_); }
    void setTime(float seconds);
    float length() const;
    float normalizedTime() const;
    void setNormalizedTime(float t);
    // Where in the clip the playhead is after wrapping, 0..length.
    float localTime() const;

    // Starts from the beginning (or the end for a negative speed).
    void rewind();

private:
    friend class Animation;
    friend class Animator;

    // Starts playing from the start of the clip, counting an event that sits right at the start.
    void begin();
    // Moves the playhead by `dt` seconds of scaled time and collects the events it passes.
    // A state with wrap mode Once that runs out stops here, after its last pose is recorded.
    void advance(float dt, std::vector<const AnimationEvent*>& fired);
    WrapMode effectiveWrap() const;

    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    double time_ = 0.0;
    bool includeStart_ = false;  // the next span counts an event at its first instant
    // Once clips that ended this frame still contribute their final pose once.
    bool finishing_ = false;
    double finishTime_ = 0.0;
    // Cross-fades and blends.
    bool fading_ = false;
    float fadeTarget_ = 1.0f;
    float fadeRate_ = 0.0f;
    bool stopWhenFaded_ = false;
    // Index into the mixer's bindings; -1 until the clip is bound to the object.
    int binding_ = -1;
};

}  // namespace platform
