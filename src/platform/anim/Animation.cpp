/*
 * Blends the playing clips of an object into one pose per frame. Requests to play, fade or stop
 * change only the states; tick() turns them into motion later. A tick brings the states in line
 * with the scene fields, moves playheads and fades, writes the pose through the mixer and sends
 * the clip events last, because a receiver may destroy this component. Clips are bound to the
 * hierarchy lazily, by the first pose that needs them. Being out of view saves the pose alone, so
 * playheads, fades and events carry on.
 */
#include "platform/anim/Animation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

// The argument's value is unused; its type picks the overload for this enum.
const std::vector<std::pair<const char*, AnimationCullingType>>& enumNames(AnimationCullingType) {
    static const std::vector<std::pair<const char*, AnimationCullingType>> names = {
        {"AlwaysAnimate", AnimationCullingType::AlwaysAnimate},
        {"BasedOnRenderers", AnimationCullingType::BasedOnRenderers},
    };
    return names;
}

void Animation::describe(TypeBuilder<Animation>& t) {
    t.LS_FIELD(clips)
        .LS_FIELD(clip)
        .LS_FIELD(playAutomatically)
        .LS_FIELD(cullingType)
        .methodRaw("play",
                   [](Animation& a, const Arg& arg) {
                       // A call by name with no text, or with empty text, means the default clip.
                       if (arg.kind == Arg::Kind::String && !arg.s.empty())
                           a.play(arg.s);
                       else
                           a.play();
                   })
        .methodRaw("crossFade", [](Animation& a, const Arg& arg) { a.crossFade(arg.s); })
        .methodRaw("stop", [](Animation& a, const Arg& arg) {
            if (arg.kind == Arg::Kind::String && !arg.s.empty())
                a.stop(arg.s);
            else
                a.stop();
        });
}

bool sendAnimationEvent(GameObject& object, const AnimationEvent& event) {
    bool answered = false;
    // Index loop: a receiver may add components while it runs.
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (!c || c->destroyQueued()) continue;
        const TypeInfo* type = Registry::instance().typeOf(*c);
        if (!type || !type->method(event.method)) continue;
        Ref<GameObject> alive(&object);
        callMethod(*c, event.method, event.argument);
        // Set before the check on `alive`: a call that destroyed the object still counts as
        // answered, and sendAnimationEvents() relies on that.
        answered = true;
        if (!alive) break;
    }
    return answered;
}

void sendAnimationEvents(Component& player, const char* kind, const std::vector<const AnimationEvent*>& fired,
                         std::set<std::string>& unanswered) {
    if (fired.empty()) return;
    std::vector<AnimationEvent> events;
    events.reserve(fired.size());
    // The pointers lead into the clips' own event lists, which the first receiver may already
    // cause to be freed.
    for (const AnimationEvent* e : fired) events.push_back(*e);
    Ref<Component> self(&player);
    for (const AnimationEvent& e : events) {
        if (!self) return;
        // False means that no method ran, so `player` and `unanswered` still exist when the
        // message is built. insert().second is true only for a new name, which keeps a looping
        // clip from logging on every pass.
        if (!sendAnimationEvent(player.gameObject(), e) && unanswered.insert(e.method).second)
            Log::debug(std::string(kind) + " on '" + player.gameObject().name() + "': no component has a method '" +
                       e.method + "' for an animation event");
    }
}

AnimationState* Animation::find(const std::string& name) const {
    for (auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

AnimationState* Animation::addClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
    if (!c) return nullptr;
    // The name is settled before `c` is moved into the state.
    const std::string n = name.empty() ? c->name() : name;
    auto s = std::make_unique<AnimationState>(n, std::move(c));
    AnimationState* raw = s.get();
    for (auto& existing : states_)
        if (existing->name() == n) {
            // Replacing in the same slot keeps the order of the states, which decides their order
            // within a layer. The old state dies here, and pointers to it with it.
            existing = std::move(s);
            return raw;
        }
    states_.push_back(std::move(s));
    return raw;
}

void Animation::removeClip(const std::string& name) {
    std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name() == name; });
    std::erase_if(clips, [&](const std::shared_ptr<AnimationClip>& c) { return c && c->name() == name; });
    // Recording the new count keeps the removal from looking like a change to the scene fields.
    syncedClips_ = clips.size();
}

size_t Animation::clipCount() const { return states_.size(); }

void Animation::syncClipFields() {
    // The scene loader fills the fields directly; states follow them here.
    if (syncedClips_ == clips.size() && (!clip || find(clip->name()))) return;
    // A state that already has the clip's name is kept with its playhead and weight, so a clip
    // added in code wins over a field of the same name.
    for (auto& c : clips)
        if (c && !find(c->name())) addClip(c);
    if (clip && !find(clip->name())) addClip(clip);
    syncedClips_ = clips.size();
}

AnimationState* Animation::state(const std::string& name) {
    syncClipFields();
    AnimationState* s = find(name);
    if (!s) Log::debug("Animation on '" + gameObject().name() + "': no clip named '" + name + "'");
    return s;
}

const AnimationState* Animation::state(const std::string& name) const {
    // The lookup may first create states from the scene fields, hence the cast.
    return const_cast<Animation*>(this)->state(name);
}

void Animation::startState(AnimationState& s) {
    // A playing state skips begin(), so calling play() every frame does not restart it. Clearing
    // `fading_` below drops a fade-out left by crossFade(), which would otherwise stop the state
    // later.
    if (!s.enabled) s.begin();
    s.weight = 1.0f;
    s.fading_ = false;
}

void Animation::stopState(AnimationState& s) {
    s.enabled = false;
    s.setTime(0.0f);
    s.fading_ = false;
}

bool Animation::play() {
    syncClipFields();
    if (!clip) {
        Log::debug("Animation on '" + gameObject().name() + "': no default clip to play");
        return false;
    }
    return play(clip->name());
}

bool Animation::play(const std::string& name) {
    AnimationState* s = state(name);
    if (!s) return false;
    for (auto& o : states_)
        if (o.get() != s && o->layer == s->layer && o->enabled) stopState(*o);
    startState(*s);
    return true;
}

void Animation::fadeTo(AnimationState& s, float target, float seconds, bool stopWhenFaded) {
    // Callers have made sure that `seconds` is positive and finite. The rate comes from the weight
    // still to go, so a fade begun midway takes the whole time too: 0.25 to 1 over 0.3 s gives 2.5
    // per second, or 0.25 for a tick of 0.1 s. A weight already at its target has rate 0 and needs
    // no fade; if it was to stop, it stops at once.
    target = std::clamp(std::isfinite(target) ? target : 1.0f, 0.0f, 1.0f);
    s.fadeTarget_ = target;
    s.stopWhenFaded_ = stopWhenFaded && target <= 0.0f;
    s.fadeRate_ = std::fabs(target - s.weight) / seconds;
    s.fading_ = s.fadeRate_ > 0.0f;
    if (!s.fading_ && s.stopWhenFaded_) stopState(s);
}

void Animation::crossFade(const std::string& name, float seconds) {
    AnimationState* s = state(name);
    if (!s) return;
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        play(name);
        return;
    }
    // A state that starts now fades in from nothing; one already playing keeps its playhead and
    // weight and goes on from there.
    if (!s->enabled) {
        s->begin();
        s->weight = 0.0f;
    }
    fadeTo(*s, 1.0f, seconds, false);
    for (auto& o : states_)
        if (o.get() != s && o->layer == s->layer && o->enabled) fadeTo(*o, 0.0f, seconds, true);
}

void Animation::blend(const std::string& name, float targetWeight, float seconds) {
    AnimationState* s = state(name);
    if (!s) return;
    if (!s->enabled) {
        s->begin();
        s->weight = 0.0f;
    }
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        s->weight = std::clamp(std::isfinite(targetWeight) ? targetWeight : 1.0f, 0.0f, 1.0f);
        s->fading_ = false;
        return;
    }
    // No stop is asked for, so a state blended down to 0 stays enabled and its playhead runs on.
    fadeTo(*s, targetWeight, seconds, false);
}

void Animation::stop() {
    for (auto& s : states_) stopState(*s);
    // Also calls off an automatic start that still waits for the first tick.
    autoPlayPending_ = false;
}

void Animation::stop(const std::string& name) {
    if (AnimationState* s = state(name)) stopState(*s);
}

void Animation::rewind() {
    for (auto& s : states_) s->rewind();
}

void Animation::rewind(const std::string& name) {
    if (AnimationState* s = state(name)) s->rewind();
}

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s->enabled) return true;
    return false;
}

bool Animation::isPlaying(const std::string& name) const {
    // Uses find() rather than state(), so asking about an unknown clip logs nothing.
    const AnimationState* s = find(name);
    return s && s->enabled;
}

void Animation::rebind() {
    mixer_.reset();
    // -1 marks a state as unbound, and poseTime() binds it again when it is next posed. The old
    // indices belong to what the mixer held before the reset.
    for (auto& s : states_) s->binding_ = -1;
}

void Animation::writePose() {
    std::vector<AnimationState*> all;
    all.reserve(states_.size());
    for (auto& s : states_) all.push_back(s.get());
    writePose(all);
}

float Animation::poseTime(AnimationState& s) {
    if (s.binding_ < 0) s.binding_ = mixer_.bind(gameObject(), *s.clip(), "Animation on '" + gameObject().name() + "'");
    // A clip that ended this frame is posed once more, at its end.
    const float t =
        s.finishing_ ? static_cast<float>(s.clip()->localTime(s.finishTime_, WrapMode::Once)) : s.localTime();
    s.finishing_ = false;
    return t;
}

void Animation::writePose(const std::vector<AnimationState*>& candidates) {
    // The list is kept between frames for its memory; taken out while in use, so a nested call
    // (a write that wakes a component that samples this animation) gets one of its own.
    std::vector<AnimationState*> live = std::move(live_);
    // The kept list may hold pointers to states deleted since the last frame; they are dropped
    // before anything reads them.
    live.clear();
    for (AnimationState* s : candidates)
        if ((s->enabled || s->finishing_) && s->clip()) live.push_back(s);
    if (live.empty()) {
        live_ = std::move(live);
        return;
    }
    if (live.size() == 1 && live[0]->weight == 1.0f) {
        // One clip at full weight: nothing to blend.
        AnimationState& s = *live[0];
        live_ = std::move(live);
        const float t = poseTime(s);
        // The local pointer keeps the clip alive through the writes, even if one of them leads to
        // its state being replaced.
        const std::shared_ptr<AnimationClip> clip = s.clip();
        mixer_.applyAlone(s.binding_, *clip, t);
        return;
    }
    // Highest layer first, in the order the states were added within a layer.
    for (size_t i = 1; i < live.size(); ++i)
        for (size_t j = i; j > 0 && live[j - 1]->layer < live[j]->layer; --j) std::swap(live[j - 1], live[j]);
    // The sort above swaps only on a strictly lower layer, so equals keep their order: layers 0,
    // 2, 0, 1 become 2, 1, 0, 0. Each pass here takes one run of equal layers.
    for (size_t i = 0; i < live.size();) {
        const int layer = live[i]->layer;
        mixer_.beginLayer();
        for (; i < live.size() && live[i]->layer == layer; ++i) {
            AnimationState& s = *live[i];
            const float t = poseTime(s);
            mixer_.add(s.binding_, *s.clip(), t, s.weight);
        }
        mixer_.endLayer();
    }
    mixer_.apply();
    live_ = std::move(live);
}

void Animation::sample() {
    syncClipFields();
    writePose();
}

void Animation::tick(float dt) { tick(dt, {}); }

bool Animation::outOfView(const std::vector<ViewFrustum>& views, const std::vector<AnimationState*>& playing) {
    // An empty view list means the pose is always written, which is what tick() without views
    // relies on.
    if (cullingType == AnimationCullingType::AlwaysAnimate || views.empty()) return false;
    // A clip that ended this frame still owes its last pose.
    for (AnimationState* s : playing)
        if (s->finishing_) return false;
    const Vec3 centre = transform().position();
    if (viewRadius_ < 0.0f || viewRadiusHierarchy_ != Transform::hierarchyCounter()) {
        viewRadiusHierarchy_ = Transform::hierarchyCounter();
        viewRadius_ = 0.0f;
        for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>(true)) {
            Vec3 lo, hi;
            r->worldBounds(lo, hi);
            // The reach of one renderer is the distance to the middle of its bounds plus half
            // their diagonal. A middle 1 unit away with a diagonal of 2 gives 2, padded below to
            // 2.75.
            viewRadius_ = std::max(viewRadius_, glm::length((lo + hi) * 0.5f - centre) + glm::length(hi - lo) * 0.5f);
        }
        // Limbs reach out further than the pose they were measured in.
        viewRadius_ = viewRadius_ > 0.0f ? viewRadius_ * 1.25f + 0.25f : 0.0f;
    }
    if (!(viewRadius_ > 0.0f)) return false;
    for (const ViewFrustum& v : views)
        if (v.touches(centre, viewRadius_)) return false;
    return true;
}

void Animation::tick(float dt, const std::vector<ViewFrustum>& views) {
    // A negative or NaN step counts as no time passed.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    syncClipFields();
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        // Whatever a script started before the first tick takes precedence over the default clip.
        if (playAutomatically && clip && !isPlaying()) play();
    }
    // A character holds dozens of clips and plays one or two: the states that play, or ended and
    // owe their last pose, are picked out once. Nothing outside runs before the pose is written,
    // and no other state changes until then.
    std::vector<AnimationState*> playing = std::move(playing_);
    playing.clear();
    for (auto& s : states_)
        if (s->enabled || s->finishing_) playing.push_back(s.get());
    std::vector<const AnimationEvent*> fired;
    for (AnimationState* s : playing) s->advance(dt, fired);
    for (AnimationState* s : playing) {
        if (!s->fading_ || !s->enabled) continue;
        const float step = s->fadeRate_ * dt;
        // The last step lands on the target instead of passing it, so a finished fade-in has a
        // weight of exactly 1 and writePose() can take its single-clip shortcut.
        if (std::fabs(s->fadeTarget_ - s->weight) <= step) {
            s->weight = s->fadeTarget_;
            s->fading_ = false;
            if (s->stopWhenFaded_) stopState(*s);
        } else {
            s->weight += s->fadeTarget_ > s->weight ? step : -step;
        }
    }
    if (!outOfView(views, playing)) writePose(playing);
    // Stored before the events go out, since nothing may touch this component after a receiver has
    // destroyed it.
    playing_ = std::move(playing);
    sendAnimationEvents(*this, "Animation", fired, unanswered_);
}

void Animation::onActivated() {
    // Set on each activation, so an object switched off and on again starts its default clip once
    // more, unless a state is still enabled.
    autoPlayPending_ = true;
    if (Engine* e = gameObject().engine()) e->system<AnimationSystem>().add(*this);
}

void Animation::onDeactivated() {
    if (Engine* e = gameObject().engine())
        if (auto* sys = e->findSystem<AnimationSystem>()) sys->remove(*this);
}

void Animation::onRemoved() { onDeactivated(); }

}  // namespace platform
