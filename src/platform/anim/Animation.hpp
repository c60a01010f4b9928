#pragma once
// Plays named clips on an object and the transforms below it, with cross-fades and layers.
// Sampled every frame in the Animate phase with scaled delta time.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.hpp"
#include "platform/anim/AnimationState.hpp"
#include "platform/anim/PoseMixer.hpp"
#include "platform/core/Component.hpp"

namespace platform {

template <class T>
class TypeBuilder;
struct ViewFrustum;

// Whether an animation writes its pose while no camera sees the object: a crowd of people off
// screen costs nothing but their playheads, which run on (with their events) either way.
enum class AnimationCullingType { AlwaysAnimate, BasedOnRenderers };
const std::vector<std::pair<const char*, AnimationCullingType>>& enumNames(AnimationCullingType);

class Animation : public Component {
public:
    static void describe(TypeBuilder<Animation>& t);

    // Scene fields. Each clip becomes a state named after the clip.
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimationClip> clip;  // the default clip
    bool playAutomatically = true;
    // BasedOnRenderers: the pose is left as it is while the renderers below this object are out
    // of every camera's view (and written at once when they come back). With no camera at all,
    // or no renderer, it always animates.
    AnimationCullingType cullingType = AnimationCullingType::AlwaysAnimate;

    // Adds a clip as a state (under its own name when `name` is empty); replaces a state of the same name.
    AnimationState* addClip(std::shared_ptr<AnimationClip> c, const std::string& name = "");
    void removeClip(const std::string& name);
    size_t clipCount() const;

    // Plays the default clip, or a named one, stopping the others of its layer. A state already
    // playing goes on from where it is. False (with a debug line) when there is no such clip.
    bool play();
    bool play(const std::string& name);
    // Fades `name` in over `seconds` and the other states of its layer out; they stop once faded.
    void crossFade(const std::string& name, float seconds = 0.3f);
    // Moves the weight of `name` towards `targetWeight` over `seconds`, leaving the others alone.
    void blend(const std::string& name, float targetWeight = 1.0f, float seconds = 0.3f);
    void stop();
    void stop(const std::string& name);
    void rewind();
    void rewind(const std::string& name);
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;

    // The state of a clip; null (with a debug line) when there is none of that name.
    AnimationState* state(const std::string& name);
    const AnimationState* state(const std::string& name) const;
    const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

    // Applies the current pose now, without moving any playhead.
    void sample();
    // Binds the clips afresh (call after rebuilding the hierarchy below this object).
    void rebind();

    // One frame of playback: playheads, fades, events, then the pose. Called by the animation system.
    void tick(float dt);
    void tick(float dt, const std::vector<ViewFrustum>& views);

protected:
    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;

private:
    void syncClipFields();
    AnimationState* find(const std::string& name) const;
    void startState(AnimationState& s);
    static void stopState(AnimationState& s);
    void fadeTo(AnimationState& s, float target, float seconds, bool stopWhenFaded);
    void writePose();
    // The pose of those of `candidates` that play or owe their last pose, in the given order.
    void writePose(const std::vector<AnimationState*>& candidates);
    // Binds the state's clip if it is not yet, and gives the time to pose it at.
    float poseTime(AnimationState& s);
    bool outOfView(const std::vector<ViewFrustum>& views, const std::vector<AnimationState*>& playing);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<AnimationState*> live_;     // writePose's list of playing states
    std::vector<AnimationState*> playing_;  // tick's
    PoseMixer mixer_;
    size_t syncedClips_ = 0;
    bool autoPlayPending_ = false;
    std::set<std::string> unanswered_;  // event methods already reported as missing
    // The sphere around this object that holds its renderers, measured again when the hierarchy
    // changes: the distance from the object out to the farthest renderer's bounds.
    float viewRadius_ = -1.0f;
    uint64_t viewRadiusHierarchy_ = 0;
};

// Calls `method` on every component of `object` that has it (as clip events do); false when none has.
bool sendAnimationEvent(GameObject& object, const AnimationEvent& event);
// Sends the events one frame of playback fired, while `player` lives. The receivers may stop,
// replace or destroy clips, so it works from copies. A method no component has is reported once
// per name, as "<kind> on '<object>'".
void sendAnimationEvents(Component& player, const char* kind, const std::vector<const AnimationEvent*>& fired,
                         std::set<std::string>& unanswered);

}  // namespace platform
