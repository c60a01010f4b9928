/*
 * Holds keyframed tracks and timed events, and answers two questions for a player: what value a
 * track has at a time, and which events a playhead passed between two times. Playheads are
 * unbounded; localTime() folds them into the clip, while collectEvents() works on the unfolded
 * values so that no pass through a loop is lost. Clips come from code or from JSON files, and both
 * ways keep keys and events sorted by time, which the searches here depend on. Rotations are
 * stored as quaternions, with their interpolation constants worked out at the first sample that
 * needs them.
 */
#include "platform/anim/AnimationClip.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/anim/JsonFileReader.hpp"

namespace platform {

// One table serves both directions: wrapModeName() searches it by value and parse() by name. The
// argument only picks the overload.
const std::vector<std::pair<const char*, WrapMode>>& enumNames(WrapMode) {
    static const std::vector<std::pair<const char*, WrapMode>> names = {
        {"Default", WrapMode::Default},
        {"Once", WrapMode::Once},
        {"Loop", WrapMode::Loop},
        {"PingPong", WrapMode::PingPong},
        {"ClampForever", WrapMode::ClampForever},
    };
    return names;
}

const char* wrapModeName(WrapMode mode) {
    for (auto& [n, m] : enumNames(WrapMode{}))
        if (m == mode) return n;
    return "Default";
}

// ---------------------------------------------------------------------------------------------
// Sampling

namespace {

// The spherical interpolation of math::slerp with the per-pair work done once: the sign flip to
// the short way round, the angle and its sine. sin((1 - f) a) is expanded as
// sin a cos fa - cos a sin fa, so a sample costs one sine and one cosine of the same angle.
void prepareRotationSpans(const AnimationTrack& track) {
    const auto& keys = track.keys;
    // n keys make n - 1 spans. The empty case is split off because 0 - 1 would wrap round to a
    // huge unsigned size.
    std::vector<AnimationTrack::RotationSpan> spans(keys.empty() ? 0 : keys.size() - 1);
    for (size_t i = 0; i < spans.size(); ++i) {
        const Vec4& a = keys[i].value;
        const Vec4& b = keys[i + 1].value;
        const Quat x(a.w, a.x, a.y, a.z);
        Quat z(b.w, b.x, b.y, b.z);
        float cosTheta = glm::dot(x, z);
        // A quaternion and its negative are the same rotation, but only the one with a positive
        // dot product lies on the short way. The flipped copy is kept in the span, so sampling
        // must use it and not the key's own value.
        if (cosTheta < 0.0f) {
            z = -z;
            cosTheta = -cosTheta;
        }
        AnimationTrack::RotationSpan& r = spans[i];
        r.to = z;
        // For nearly equal keys the sine below comes close to 0 and its inverse would blow up; a
        // plain mix is as good over such a small angle.
        r.linear = cosTheta > 1.0f - glm::epsilon<float>();
        if (!r.linear) {
            r.angle = std::acos(cosTheta);
            const float sinTheta = std::sin(r.angle);
            r.invSin = 1.0f / sinTheta;
            r.cot = cosTheta / sinTheta;
        }
    }
    // This fills a cache on a const track, so the first sample of a rotation track writes to it.
    track.rotationSpans = std::move(spans);
}

Quat slerpSpan(const Quat& x, const AnimationTrack::RotationSpan& r, float f) {
    const Quat& z = r.to;
    if (r.linear)
        return Quat(glm::mix(x.w, z.w, f), glm::mix(x.x, z.x, f), glm::mix(x.y, z.y, f), glm::mix(x.z, z.z, f));
    // For keys a quarter turn apart the angle between the quaternions is 45 degrees, so cot is 1
    // and invSin 1.414. Halfway, s is 0.383 and c 0.924, and both keys get the weight 0.541, the
    // same as sin 22.5 / sin 45.
    const float s = std::sin(f * r.angle);
    const float c = std::cos(f * r.angle);
    return x * (c - s * r.cot) + z * (s * r.invSin);
}

}  // namespace

Vec4 AnimationTrack::sample(float time) const {
    if (keys.empty()) return Vec4(0.0f);
    // Times outside the keys hold the nearest end value. These two tests also guarantee that the
    // search below finds a key that is neither the first nor past the last, so `it - 1` and `*it`
    // both exist.
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly after `time`. Where two keys share a time, the later one
    // therefore holds from that moment on, which gives a clean jump.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    if (interpolation == Interpolation::Step || property == TrackProperty::Active) return a.value;
    const float span = b.time - a.time;
    // With keys at 1 s and 3 s, a sample at 1.5 s gives f = 0.25; values 10 and 20 then blend to
    // 12.5.
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    if (property == TrackProperty::LocalRotation) {
        // Only a differing count shows that the spans are out of date. Code that changes a key in
        // place has to clear them itself, as addKey() does.
        if (rotationSpans.size() + 1 != keys.size()) prepareRotationSpans(*this);
        const RotationSpan& r = rotationSpans[static_cast<size_t>(it - keys.begin() - 1)];
        const Quat qa(a.value.w, a.value.x, a.value.y, a.value.z);
        const Quat q = slerpSpan(qa, r, std::clamp(f, 0.0f, 1.0f));
        return {q.x, q.y, q.z, q.w};
    }
    return a.value + (b.value - a.value) * f;
}

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : name_(std::move(name)), wrapMode_(wrapMode) {
    setLength(length);
}

void AnimationClip::setLength(float seconds) {
    // A clip of no length would divide by zero everywhere; treat it as a single pose.
    length_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

double AnimationClip::localTime(double time, WrapMode mode) const {
    const double len = length_;
    // A clip without length has a single pose, at 0; the test also keeps the divisions below from
    // dividing by zero.
    if (len <= 0.0 || !std::isfinite(time)) return 0.0;
    switch (mode) {
        case WrapMode::Loop: {
            // floor() rounds down for negative times too, so playing backwards works: in a 2 s
            // clip, 5 becomes 1 and -0.5 becomes 1.5. A time of exactly one length gives 0, the
            // start of the next pass.
            double t = time - std::floor(time / len) * len;
            return std::clamp(t, 0.0, len);
        }
        case WrapMode::PingPong: {
            // The period is there and back. In a 2 s clip a time of 3 is one second into the way
            // back, so it gives 4 - 3 = 1. The clamp takes care of rounding at the ends.
            double t = time - std::floor(time / (2 * len)) * (2 * len);
            return std::clamp(t <= len ? t : 2 * len - t, 0.0, len);
        }
        default:
            return std::clamp(time, 0.0, len);
    }
}

namespace {

// How many of the points p + k*period (k any integer) lie in the span the playhead crossed.
// Forward: (from, to], or [from, to] with includeStart; backward: [to, from), or [to, from].
// Consecutive frames share their boundary value exactly, so the counts partition the timeline.
int64_t crossings(double p, double period, double from, double to, bool includeStart) {
    // Solves for the smallest and largest k whose point lies in the span. With p = 0.5 and period
    // 2, going from 0.5 to 4.6 gives k = 1 to 2, the points 2.5 and 4.5; includeStart adds k = 0.
    if (to > from) {
        const double lo = includeStart ? std::ceil((from - p) / period) : std::floor((from - p) / period) + 1;
        const double hi = std::floor((to - p) / period);
        return hi >= lo ? static_cast<int64_t>(hi - lo + 1) : 0;
    }
    // Going backward the start is the upper end, so it is `hi` that leaves it out. From 4.5 to 0.5
    // with the same p and period, k runs from 0 to 1: the point 0.5 is reached and counts, while
    // 4.5 was counted by the frame that arrived there.
    const double lo = std::ceil((to - p) / period);
    const double hi = includeStart ? std::floor((from - p) / period) : std::ceil((from - p) / period) - 1;
    return hi >= lo ? static_cast<int64_t>(hi - lo + 1) : 0;
}

bool crossesOnce(double e, double from, double to, bool includeStart) {
    // The same half-open rule for clips that do not repeat: arriving at the event counts, leaving
    // it does not.
    if (to > from) return (includeStart ? e >= from : e > from) && e <= to;
    return e >= to && (includeStart ? e <= from : e < from);
}

// A runaway speed on a tiny clip must not flood the receivers with calls in one frame.
constexpr int64_t kMaxRepeatsPerFrame = 8;

}  // namespace

void AnimationClip::collectEvents(double from, double to, bool includeFirst, WrapMode mode,
                                  std::vector<const AnimationEvent*>& out) const {
    // A step of no length reports nothing, even with includeFirst. An event at the start is due on
    // the first step that moves, provided includeFirst is still set then.
    if (events_.empty() || !std::isfinite(from) || !std::isfinite(to) || from == to) return;
    const double len = length_;
    for (const AnimationEvent& ev : events_) {
        // Events beyond either end are pulled in to it, so they can still be reached.
        const double e = std::clamp(static_cast<double>(ev.time), 0.0, len);
        // Only an event right where playback starts counts at the first instant (the end of a
        // loop sits on its start, but has not been reached yet).
        const bool includeStart = includeFirst && e == std::clamp(from, 0.0, len);
        int64_t n = 0;
        if (len <= 0.0) {
            n = crossesOnce(e, from, to, includeStart) ? 1 : 0;
        } else if (mode == WrapMode::Loop) {
            n = crossings(e, len, from, to, includeStart);
        } else if (mode == WrapMode::PingPong) {
            // Forward passes sit at 2mL + e, backward passes at 2mL - e; at either end they coincide.
            n = crossings(e, 2 * len, from, to, includeStart);
            // In a 2 s clip an event at 0.5 is passed at 0.5, 3.5, 4.5 and 7.5. The first call
            // counts 0.5 and 4.5, this one 3.5 and 7.5. An event at 0 or 2 would be counted twice
            // for a single pass, hence the test.
            if (e > 0.0 && e < len) n += crossings(-e, 2 * len, from, to, includeStart);
        } else {
            n = crossesOnce(e, from, to, includeStart) ? 1 : 0;
        }
        // The limit holds for each event by itself; repeats above it are dropped, not carried over
        // to the next frame.
        n = std::min(n, kMaxRepeatsPerFrame);
        // The pointers lead into this clip's list, so they hold only while the clip lives and its
        // events are left unchanged.
        for (int64_t i = 0; i < n; ++i) out.push_back(&ev);
    }
}

// ---------------------------------------------------------------------------------------------
// Building in code

AnimationTrack& AnimationClip::track(const std::string& path, TrackProperty property, Interpolation interpolation) {
    // A path and property are not enough to identify a Float track. floatTrack() compares
    // component and field as well, and comes here just to append a new one. For a track that
    // exists, `interpolation` is ignored.
    for (auto& t : tracks_)
        if (t.path == path && t.property == property && property != TrackProperty::Float) return t;
    AnimationTrack t;
    t.path = path;
    t.property = property;
    t.interpolation = interpolation;
    tracks_.push_back(std::move(t));
    return tracks_.back();
}

AnimationTrack& AnimationClip::floatTrack(const std::string& path, const std::string& component,
                                          const std::string& field, Interpolation interpolation) {
    for (auto& t : tracks_)
        if (t.path == path && t.property == TrackProperty::Float && t.component == component && t.field == field)
            return t;
    AnimationTrack& t = track(path, TrackProperty::Float, interpolation);
    t.component = component;
    t.field = field;
    return t;
}

void AnimationClip::addKey(AnimationTrack& track, float time, const Vec4& value) {
    // Needed even when the key count stays the same: overwriting a value would pass the count
    // check in AnimationTrack::sample() and leave it using the old angles.
    track.rotationSpans.clear();
    auto it = std::lower_bound(track.keys.begin(), track.keys.end(), time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // A second key at the same time replaces the first, so keys added this way have strictly
    // rising times.
    if (it != track.keys.end() && it->time == time) {
        it->value = value;
        return;
    }
    track.keys.insert(it, Keyframe{time, value});
}

void AnimationClip::addPositionKey(const std::string& path, float time, const Vec3& p) {
    addKey(track(path, TrackProperty::LocalPosition), time, Vec4(p, 0.0f));
}

void AnimationClip::addRotationKey(const std::string& path, float time, const Vec3& euler) {
    // Only the resulting orientation is stored, and samples take the short way between two of
    // them. A key three quarters of a turn from the last one is thus reached by a quarter turn the
    // other way; a longer turn needs keys in between.
    const Quat q = math::euler(euler);
    addKey(track(path, TrackProperty::LocalRotation), time, Vec4(q.x, q.y, q.z, q.w));
}

void AnimationClip::addScaleKey(const std::string& path, float time, const Vec3& s) {
    addKey(track(path, TrackProperty::LocalScale), time, Vec4(s, 0.0f));
}

void AnimationClip::addActiveKey(const std::string& path, float time, bool active) {
    addKey(track(path, TrackProperty::Active, Interpolation::Step), time, Vec4(active ? 1.0f : 0.0f));
}

void AnimationClip::addFloatKey(const std::string& path, const std::string& component, const std::string& field,
                                float time, float value) {
    addKey(floatTrack(path, component, field), time, Vec4(value));
}

void AnimationClip::addEvent(float time, std::string method, Arg argument) {
    AnimationEvent ev{time, std::move(method), std::move(argument)};
    // Inserting after the events of equal time keeps them in the order they were added, the same
    // rule as the stable sort in parse().
    auto it = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(it, std::move(ev));
}

// ---------------------------------------------------------------------------------------------
// Reading clip files

namespace {

std::string number(double v) {
    char buf[32];
    // %g drops trailing zeros, so a length reads as 2.5 in a message and not as 2.500000.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Checks and converts one track or event at a time. Each problem goes through fail() with the path
// of the offending value, and the first one ends the read, so a half-filled track or event never
// reaches the clip.
struct Reader : JsonFileReader {
    bool readTrack(const json::Value& v, const std::string& path, float length, AnimationTrack& t) {
        if (!v.isObject()) return fail(path, "expected an object");
        if (!onlyKeys(v, path, {"path", "property", "component", "field", "interpolation", "keys"})) return false;
        if (v.has("path")) {
            auto s = v["path"].getString();
            if (!s) return fail(at(path, "path"), "expected a string");
            t.path = *s;
        }
        const bool hasProperty = v.has("property");
        const bool hasField = v.has("component") || v.has("field");
        // Equal flags mean both or neither was given. One of \"component\" and \"field\" is enough
        // to get past this; the checks further down then name the one that is absent.
        if (hasProperty == hasField) return fail(path, "give either \"property\" or \"component\" with \"field\"");
        if (hasProperty) {
            const std::string p = v["property"].asString();
            if (p == "localPosition")
                t.property = TrackProperty::LocalPosition;
            else if (p == "localRotation")
                t.property = TrackProperty::LocalRotation;
            else if (p == "localScale")
                t.property = TrackProperty::LocalScale;
            else if (p == "active")
                t.property = TrackProperty::Active;
            else
                return fail(at(path, "property"), "unknown property \"" + v["property"].text() +
                                                      "\" (localPosition, localRotation, localScale, active)");
        } else {
            auto c = v["component"].getString();
            auto f = v["field"].getString();
            if (!c || c->empty()) return fail(at(path, "component"), "expected a component type name");
            if (!f || f->empty()) return fail(at(path, "field"), "expected a field name");
            t.property = TrackProperty::Float;
            t.component = *c;
            t.field = *f;
        }
        if (v.has("interpolation")) {
            const std::string m = v["interpolation"].asString();
            if (m == "linear")
                t.interpolation = Interpolation::Linear;
            else if (m == "step")
                t.interpolation = Interpolation::Step;
            else
                return fail(at(path, "interpolation"),
                            "unknown interpolation \"" + v["interpolation"].text() + "\" (linear, step)");
        }
        // An active flag has nothing between its two values, so this overrides even a \"linear\"
        // given in the file.
        if (t.property == TrackProperty::Active) t.interpolation = Interpolation::Step;

        const json::Value keys = v["keys"];
        const std::string kp = at(path, "keys");
        if (!keys.isArray() || keys.size() == 0) return fail(kp, "expected a non-empty list of keys");
        const bool vector = t.property == TrackProperty::LocalPosition || t.property == TrackProperty::LocalRotation ||
                            t.property == TrackProperty::LocalScale;
        // A vector key is the time and three components, the others the time and one value.
        const size_t arity = vector ? 4 : 2;
        const char* shape =
            vector ? "[time, x, y, z]" : (t.property == TrackProperty::Active ? "[time, true|false]" : "[time, value]");
        t.keys.reserve(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            const json::Value k = keys[i];
            // The key's path, spelled out only for a message.
            const auto ip = [&] { return index(kp, i); };
            if (!k.isArray() || k.size() != arity) return fail(ip(), std::string("expected ") + shape);
            auto time = k.at(0).getNumber();
            if (!time || !std::isfinite(*time)) return fail(index(ip(), 0), "expected a time in seconds");
            // The tolerance is needed because `length` is a float and the time a double: 0.7 as a
            // float is 0.69999999, so a key at 0.7 at the very end of a 0.7 s clip would be
            // refused without it.
            if (*time < 0.0 || *time > length + 1e-4)
                return fail(index(ip(), 0),
                            "key time " + k.at(0).text() + " is outside the clip (0.." + number(length) + " s)");
            if (!t.keys.empty() && *time < t.keys.back().time)
                return fail(index(ip(), 0), "key times must not go backwards");
            Vec4 value(0.0f);
            if (t.property == TrackProperty::Active) {
                auto b = k.at(1).getBool();
                if (!b) return fail(index(ip(), 1), "expected true or false");
                value.x = *b ? 1.0f : 0.0f;
            } else {
                for (size_t c = 1; c < arity; ++c) {
                    auto n = k[c].getNumber();
                    if (!n || !std::isfinite(*n)) return fail(index(ip(), c), "expected a number");
                    value[static_cast<int>(c - 1)] = static_cast<float>(*n);
                }
                if (t.property == TrackProperty::LocalRotation) {
                    // Files give rotations as Euler angles; they are stored as x, y, z, w, just as
                    // addRotationKey() does it.
                    const Quat q = math::euler(Vec3(value));
                    value = Vec4(q.x, q.y, q.z, q.w);
                }
            }
            t.keys.push_back(Keyframe{static_cast<float>(*time), value});
        }
        return true;
    }

    bool readEvent(const json::Value& v, const std::string& path, float length, AnimationEvent& ev) {
        if (!v.isObject()) return fail(path, "expected an object");
        if (!onlyKeys(v, path, {"time", "method", "int", "float", "string"})) return false;
        auto time = v["time"].getNumber();
        if (!time || !std::isfinite(*time)) return fail(at(path, "time"), "expected a time in seconds");
        if (*time < 0.0 || *time > length + 1e-4) return fail(at(path, "time"), "event time is outside the clip");
        // A time let through by the tolerance is brought back to the end of the clip.
        ev.time = static_cast<float>(std::min<double>(*time, length));
        auto m = v["method"].getString();
        if (!m || m->empty()) return fail(at(path, "method"), "expected a method name");
        ev.method = *m;
        int given = 0;
        if (v.has("int")) {
            ++given;
            auto i = v["int"].getInt();
            if (!i || !v["int"].isInt()) return fail(at(path, "int"), "expected a whole number");
            ev.argument = Arg::ofInt(static_cast<int>(*i));
        }
        if (v.has("float")) {
            ++given;
            auto f = v["float"].getNumber();
            if (!f || !std::isfinite(*f)) return fail(at(path, "float"), "expected a number");
            ev.argument = Arg::ofFloat(static_cast<float>(*f));
        }
        if (v.has("string")) {
            ++given;
            auto s = v["string"].getString();
            if (!s) return fail(at(path, "string"), "expected a string");
            ev.argument = Arg::ofString(*s);
        }
        // Counted rather than chained with else, so that a second argument is an error instead of
        // silently replacing the first. An event without one keeps its default argument.
        if (given > 1) return fail(path, "an event takes one argument: int, float or string");
        return true;
    }
};

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::parse(const std::string& text, const std::string& file,
                                                    std::string& error) {
    Reader r{{file, {}}};
    json::Document doc;
    // On failure the caller gets null and the message in `error`; the partly built clip is
    // released.
    if (!r.parseObject(text, doc)) {
        error = r.error;
        return nullptr;
    }
    const json::Value root = doc.root();
    auto clip = std::make_shared<AnimationClip>();
    auto failed = [&]() -> std::shared_ptr<AnimationClip> {
        error = r.error;
        return nullptr;
    };
    if (!r.onlyKeys(root, "", {"length", "wrapMode", "tracks", "events"})) return failed();
    // Read before tracks and events, whose times are checked against it. A file must give a
    // positive length, although a clip built in code may have none.
    auto length = root["length"].getNumber();
    if (!length || !std::isfinite(*length) || *length <= 0.0) {
        r.fail("length", "expected a length in seconds greater than 0");
        return failed();
    }
    clip->length_ = static_cast<float>(*length);
    if (root.has("wrapMode")) {
        const std::string w = root["wrapMode"].asString();
        bool found = false;
        for (auto& [n, m] : enumNames(WrapMode{}))
            if (w == n) {
                // A file that names \"Default\" gets Once, so no clip is left with Default by its
                // file.
                clip->wrapMode_ = m == WrapMode::Default ? WrapMode::Once : m;
                found = true;
            }
        if (!found) {
            r.fail("wrapMode",
                   "unknown wrap mode \"" + root["wrapMode"].text() + "\" (Once, Loop, PingPong, ClampForever)");
            return failed();
        }
    }
    if (!r.eachOf(root, "", "tracks", [&](const json::Value& v, const std::string& path) {
            AnimationTrack t;
            if (!r.readTrack(v, path, clip->length_, t)) return false;
            clip->tracks_.push_back(std::move(t));
            return true;
        }))
        return failed();
    if (!r.eachOf(root, "", "events", [&](const json::Value& v, const std::string& path) {
            AnimationEvent ev;
            if (!r.readEvent(v, path, clip->length_, ev)) return false;
            clip->events_.push_back(std::move(ev));
            return true;
        }))
        return failed();
    // Files may list events in any order; those at the same time keep their order in the file.
    std::stable_sort(clip->events_.begin(), clip->events_.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // The file's name without folder and last extension becomes the clip's name, which Animation
    // in turn uses for the state: a file run.json is played as \"run\".
    clip->name_ = std::filesystem::path(file).stem().string();
    return clip;
}

void AnimationClip::registerLoader() {
    // Ties the type to parse(): the resource system supplies the name, and a failed load reports
    // through `error`.
    Resources::registerLoader<AnimationClip>(
        [](const std::string& name, std::string& error) { return loadJsonAsset<AnimationClip>(name, "clip", error); });
}

std::shared_ptr<AnimationClip> AnimationClip::load(const std::string& name, std::string& error) {
    return loadRegistered<AnimationClip>(name, error);
}

}  // namespace platform
