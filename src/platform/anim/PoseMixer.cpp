/*
 * Turns sampled animation tracks into values on transforms and component fields. bind() resolves
 * each track once to an index into slots_, so the per-frame calls do no path lookups. A blended
 * frame runs beginLayer(), some add() calls and endLayer() for each layer, highest layer first,
 * and then one apply(). Slots are shared between bindings: two clips that move the same property
 * meet in one slot, which holds both the rest pose and the running sums. applyAlone() skips the
 * sums when one clip plays by itself.
 */
#include "platform/anim/PoseMixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

namespace {

// The text becomes part of the slot key in slotFor(), so each property needs a different one; two
// that shared a text would share a slot on the same object.
const char* propertyName(TrackProperty p) {
    switch (p) {
        case TrackProperty::LocalPosition:
            return "localPosition";
        case TrackProperty::LocalRotation:
            return "localRotation";
        case TrackProperty::LocalScale:
            return "localScale";
        case TrackProperty::Active:
            return "active";
        case TrackProperty::Float:
            return "float";
    }
    return "?";
}

// The vector keeps x, y, z, w order while the Quat constructor takes w first. Blending happens on
// the vector form, so both helpers must agree on this order.
Vec4 quatVec(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat vecQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

// Float fields are written through the field's own reader, so any described float field can be
// animated without the component knowing about clips.
struct QuietContext : LoadContext {
    // Collects what a field's reader complains about instead of logging it. error() keeps the
    // first message; the two reference callbacks mark the field as not numeric. writeFloat()
    // treats a non-empty problem as failure.
    std::string problem;
    void error(const std::string&, const std::string& p) override {
        if (problem.empty()) problem = p;
    }
    void deferReference(const std::string&, const std::string&, Assign) override { problem = "not a number field"; }
    std::shared_ptr<void> loadAsset(std::type_index, const std::string&, std::string& p) override {
        p = "not a number field";
        problem = p;
        return nullptr;
    }
};

// Goes through JSON text because a field is described by a reader, not a setter. Nine significant
// digits are enough for a float to survive the trip: 0.1f is printed as 0.100000001 and reads back
// as the same float.
bool writeFloat(Component& c, const FieldInfo& field, float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    json::Document doc;
    json::ParseError pe;
    if (!json::Document::parse(buf, doc, pe)) return false;
    QuietContext ctx;
    // Both signs of failure count, the reader's return value and a problem left in the context.
    return field.read(selfPointer(&c), doc.root(), ctx, field.name) && ctx.problem.empty();
}

}  // namespace

// Finds or creates the slot for one track and returns its index, or -1 when the object, component
// or field cannot be resolved. Callers keep the -1, so one unresolved track does not stop the rest
// of the clip.
int PoseMixer::slotFor(GameObject& root, const AnimationTrack& track, const std::string& owner,
                       const std::string& clipName) {
    Transform* target = track.path.empty() ? &root.transform() : root.transform().find(track.path);
    if (!target) {
        Log::debug(owner + ": clip '" + clipName + "' animates '" + track.path + "', which is not under '" +
                   root.name() + "'; track skipped");
        return -1;
    }
    GameObject& go = target->gameObject();
    // The key names one property of one object, for example "42|localPosition", or
    // "42|float|Lamp.glow" for a field. Using the instance id keeps objects with equal names
    // apart.
    std::string key = std::to_string(go.instanceId()) + "|" + propertyName(track.property);
    Component* component = nullptr;
    const FieldInfo* field = nullptr;
    if (track.property == TrackProperty::Float) {
        component = go.getComponentByName(track.component);
        const TypeInfo* type = component ? Registry::instance().typeOf(*component) : nullptr;
        field = type ? type->field(track.field) : nullptr;
        if (!component || !field || field->kind != FieldKind::Value) {
            Log::debug(owner + ": clip '" + clipName + "' animates " + track.component + "." + track.field + " on '" +
                       go.name() + "', which has no such number field; track skipped");
            return -1;
        }
        key += "|" + track.component + "." + track.field;
    }
    if (auto it = slotIndex_.find(key); it != slotIndex_.end()) {
        // A slot whose target went away is rebuilt for the new one.
        Slot& s = slots_[static_cast<size_t>(it->second)];
        // A live slot is reused with the rest value it already has. Reading it again here could
        // capture a pose that a clip has written in the meantime.
        if (s.transform && (track.property != TrackProperty::Float || s.component)) return it->second;
    }
    Slot s;
    s.property = track.property;
    s.transform = Ref<Transform>(target);
    s.component = Ref<Component>(component);
    s.field = field;
    // The rest value is whatever the object holds at this moment, so bind before animating if the
    // untouched pose is to be the one blended back in.
    switch (track.property) {
        case TrackProperty::LocalPosition:
            s.rest = Vec4(target->localPosition(), 0.0f);
            break;
        case TrackProperty::LocalRotation:
            s.rest = quatVec(target->localRotation());
            break;
        case TrackProperty::LocalScale:
            s.rest = Vec4(target->localScale(), 0.0f);
            break;
        case TrackProperty::Active:
            s.rest = Vec4(go.activeSelf() ? 1.0f : 0.0f);
            break;
        case TrackProperty::Float:
            s.hasRest = false;
            break;  // fields have no getter by name
    }
    auto it = slotIndex_.find(key);
    if (it != slotIndex_.end()) {
        // Overwritten in place rather than appended, so that older bindings holding this index
        // reach the new target too.
        slots_[static_cast<size_t>(it->second)] = s;
        return it->second;
    }
    slots_.push_back(s);
    const int index = static_cast<int>(slots_.size() - 1);
    slotIndex_[key] = index;
    return index;
}

// Entry i of a binding belongs to track i of the clip. Unresolved tracks stay in as -1 to keep the
// two lists aligned, and add() relies on that.
int PoseMixer::bind(GameObject& root, const AnimationClip& clip, const std::string& owner) {
    std::vector<int> b;
    b.reserve(clip.tracks().size());
    for (const AnimationTrack& t : clip.tracks()) b.push_back(slotFor(root, t, owner, clip.name()));
    std::vector<int> used;
    for (int si : b)
        if (si >= 0) used.push_back(si);
    // Sorting puts repeats side by side: slots 3, 1, 3 become 1, 3, 3, and the binding is marked
    // as not distinct. The -1 entries were left out, as they would count as repeats.
    std::sort(used.begin(), used.end());
    distinct_.push_back(std::adjacent_find(used.begin(), used.end()) == used.end());
    bindings_.push_back(std::move(b));
    return static_cast<int>(bindings_.size() - 1);
}

// Binding ids start again from 0 afterwards, so ids handed out earlier must be dropped and their
// clips bound again.
void PoseMixer::reset() {
    slots_.clear();
    slotIndex_.clear();
    bindings_.clear();
    distinct_.clear();
    touched_.clear();
    layerTouched_.clear();
}

// Needs a matching endLayer(), which is where the slots' inLayer flags are cleared.
void PoseMixer::beginLayer() { layerTouched_.clear(); }

// q and -q are the same rotation but cancel out when summed. With a rest of (0, 0, 0, 1), a sample
// of (0, 0, 0, -1) has dot product -1 and is flipped to match.
Vec4 PoseMixer::sampled(const Slot& s, const AnimationTrack& track, float localTime) {
    const Vec4 v = track.sample(localTime);
    // A rotation is taken on the rest pose's side, so that blends go the short way round.
    return s.property == TrackProperty::LocalRotation && glm::dot(v, s.rest) < 0.0f ? -v : v;
}

// Adds one clip's weighted samples to the current layer. Nothing reaches the scene until
// endLayer() has folded the layer in and apply() has run.
void PoseMixer::add(int binding, const AnimationClip& clip, float localTime, float weight) {
    if (binding < 0 || static_cast<size_t>(binding) >= bindings_.size()) return;
    // Written as a negation so that a NaN weight is turned away along with zero and negative ones.
    if (!(weight > 0.0f)) return;
    const std::vector<int>& b = bindings_[static_cast<size_t>(binding)];
    const auto& tracks = clip.tracks();
    // The shorter length guards against a clip whose track count differs from the one that was
    // bound.
    const size_t n = std::min(b.size(), tracks.size());
    for (size_t i = 0; i < n; ++i) {
        const int si = b[i];
        if (si < 0) continue;
        Slot& s = slots_[static_cast<size_t>(si)];
        const Vec4 v = sampled(s, tracks[i], localTime);
        // The first contribution clears the slot's layer sums, so only slots in use cost anything
        // per layer.
        if (!s.inLayer) {
            s.inLayer = true;
            s.layerSum = 0.0f;
            s.layerAcc = Vec4(0.0f);
            layerTouched_.push_back(si);
        }
        // On and off cannot be averaged, so the heaviest clip decides. bestWeight lasts until
        // apply(), so the contest runs across layers; on a tie the earlier clip stays.
        if (s.property == TrackProperty::Active && weight > s.bestWeight) {
            s.bestWeight = weight;
            s.bestValue = v.x;
        }
        s.layerAcc += v * weight;
        s.layerSum += weight;
    }
}

void PoseMixer::endLayer() {
    for (int si : layerTouched_) {
        Slot& s = slots_[static_cast<size_t>(si)];
        s.inLayer = false;
        if (!s.touched) {
            s.touched = true;
            s.remaining = 1.0f;
            s.total = Vec4(0.0f);
            touched_.push_back(si);
        }
        if (s.layerSum <= 0.0f || s.remaining <= 0.0f) continue;
        // Dividing by layerSum averages a layer whose weights exceed 1: weights 1.5 and 0.5 act as
        // 0.75 and 0.25. A top layer of 0.4 takes 0.4 and leaves 0.6; a full layer below then
        // takes that 0.6 and nothing remains for the rest pose.
        const float take = std::min(s.layerSum, 1.0f) * s.remaining;
        s.total += s.layerAcc * (take / s.layerSum);
        s.remaining -= take;
    }
    layerTouched_.clear();
}

void PoseMixer::write(Slot& s, const Vec4& total, float remaining, float bestValue) {
    Transform* t = s.transform.get();
    if (!t) return;
    switch (s.property) {
        case TrackProperty::LocalPosition:
            t->setLocalPosition(Vec3(total + s.rest * remaining));
            break;
        case TrackProperty::LocalScale:
            t->setLocalScale(Vec3(total + s.rest * remaining));
            break;
        case TrackProperty::LocalRotation: {
            // A sum of unit quaternions is usually shorter than 1, so it is scaled back to unit
            // length. If it cancels to almost nothing or is not finite, there is no direction to
            // use and the current rotation stays.
            const Vec4 v = total + s.rest * remaining;
            const float len = glm::length(v);
            if (len > 1e-6f && std::isfinite(len)) t->setLocalRotation(vecQuat(v / len));
            break;
        }
        case TrackProperty::Active: {
            const bool on = bestValue > 0.5f;
            // Compared first, so that setActive() is called on a change and not on every frame.
            if (t->gameObject().activeSelf() != on) t->gameObject().setActive(on);
            break;
        }
        case TrackProperty::Float: {
            Component* c = s.component.get();
            // Fields have no rest value, so the layers' share is scaled up to the whole: a clip
            // value of 3 at weight 0.5 gives total 1.5 and used 0.5, and 3 is written.
            const float used = 1.0f - remaining;
            if (c && s.field && used > 1e-6f) writeFloat(*c, *s.field, total.x / used);
            break;
        }
    }
}

void PoseMixer::apply() {
    for (int si : touched_) {
        Slot& s = slots_[static_cast<size_t>(si)];
        // The slot's frame state is reset before write(), which may run component code when it
        // switches an object on or off.
        s.touched = false;
        const float remaining = std::max(0.0f, s.remaining);
        const float bestValue = s.bestValue;
        s.bestWeight = -1.0f;
        write(s, s.total, remaining, bestValue);
    }
    touched_.clear();
}

void PoseMixer::applyAlone(int binding, const AnimationClip& clip, float localTime) {
    if (binding < 0 || static_cast<size_t>(binding) >= bindings_.size()) return;
    // Tracks that share a slot have to be averaged; written directly, the last one would simply
    // win.
    if (!distinct_[static_cast<size_t>(binding)]) {
        beginLayer();
        add(binding, clip, localTime, 1.0f);
        endLayer();
        apply();
        return;
    }
    // Every value is sampled before any is written, as in add and apply: a write may wake
    // components that change the clips. Taken out of the member while in use, so a nested call
    // gets a buffer of its own.
    std::vector<Vec4> values = std::move(aloneValues_);
    values.clear();
    const std::vector<int>& b = bindings_[static_cast<size_t>(binding)];
    const auto& tracks = clip.tracks();
    const size_t n = std::min(b.size(), tracks.size());
    for (size_t i = 0; i < n; ++i) {
        const int si = b[i];
        if (si < 0) continue;
        // The blend's sum: nothing, plus the value at weight 1, taken whole.
        values.push_back(Vec4(0.0f) + sampled(slots_[static_cast<size_t>(si)], tracks[i], localTime));
    }
    // k counts resolved tracks only. With slots 4, -1, 7, the first value goes to slot 4 and the
    // second to slot 7, the order in which they were sampled.
    size_t k = 0;
    for (size_t i = 0; i < n && k < values.size(); ++i) {
        const int si = b[i];
        if (si < 0) continue;
        const Vec4& v = values[k++];
        // Zero remaining leaves the rest pose out, and passing v.x as bestValue lets an active
        // flag follow its only track.
        write(slots_[static_cast<size_t>(si)], v, 0.0f, v.x);
    }
    // Handed back so the next call can reuse its memory.
    aloneValues_ = std::move(values);
}

}  // namespace platform
