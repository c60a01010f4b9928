#pragma once
// Keyframed motion as data: tracks on transforms below the animated object (by path of names),
// optional tracks on a component's float field or an object's active flag, and events that call
// methods of the animated object's components by name.
//
// File format (content/anim/*.json):
//   {
//     "length": 1.0,
//     "wrapMode": "Loop",                      Once | Loop | PingPong | ClampForever
//     "tracks": [
//       {"path": "Hips/Thigh.L", "property": "localRotation", "keys": [[0, -25, 0, 0], [0.5, 20, 0, 0]]},
//       {"path": "", "property": "localPosition", "interpolation": "step", "keys": [[0, 0, 1, 0]]},
//       {"path": "Muzzle", "property": "active", "keys": [[0, true], [0.05, false]]},
//       {"path": "Muzzle", "component": "Light", "field": "intensity", "keys": [[0, 2], [0.1, 0]]}
//     ],
//     "events": [{"time": 0.5, "method": "Footstep", "string": "L"}]
//   }
// Rotations are Euler degrees in the keys and are interpolated as quaternions.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/scene/Arg.hpp"

namespace platform {

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// Names used in clip files and scene fields.
const std::vector<std::pair<const char*, WrapMode>>& enumNames(WrapMode);
const char* wrapModeName(WrapMode mode);

enum class TrackProperty { LocalPosition, LocalRotation, LocalScale, Float, Active };
enum class Interpolation { Linear, Step };

// One key. Positions and scales use xyz; rotations hold a quaternion (x, y, z, w); float and
// active tracks use x (active: 1 or 0).
struct Keyframe {
    float time = 0.0f;
    Vec4 value{0.0f};
};

struct AnimationTrack {
    std::string path;  // "" is the animated object itself
    TrackProperty property = TrackProperty::LocalPosition;
    Interpolation interpolation = Interpolation::Linear;
    std::string component;  // float tracks: registered type name and field
    std::string field;
    std::vector<Keyframe> keys;  // sorted by time

    // The value at `time` (clamped to the first and last key).
    Vec4 sample(float time) const;

    // What a rotation's interpolation needs of each pair of neighbouring keys, worked out on the
    // first sample: the far key on the near key's side of the sphere, and the angle between them.
    // Keys are changed through AnimationClip::addKey, which drops it.
    struct RotationSpan {
        Quat to{1.0f, 0.0f, 0.0f, 0.0f};
        float angle = 0.0f;
        float invSin = 0.0f;  // 1 / sin(angle)
        float cot = 0.0f;     // cos(angle) / sin(angle)
        bool linear = true;   // keys so close that they are mixed as they stand
    };
    mutable std::vector<RotationSpan> rotationSpans;
};

struct AnimationEvent {
    float time = 0.0f;
    std::string method;
    Arg argument;
};

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Once);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    float length() const { return length_; }
    void setLength(float seconds);
    WrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(WrapMode mode) { wrapMode_ = mode; }

    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

    // Building in code. Keys may come in any order; a key at an existing time replaces it.
    AnimationTrack& track(const std::string& path, TrackProperty property,
                          Interpolation interpolation = Interpolation::Linear);
    AnimationTrack& floatTrack(const std::string& path, const std::string& component, const std::string& field,
                               Interpolation interpolation = Interpolation::Linear);
    void addPositionKey(const std::string& path, float time, const Vec3& position);
    void addRotationKey(const std::string& path, float time, const Vec3& eulerDegrees);
    void addScaleKey(const std::string& path, float time, const Vec3& scale);
    void addActiveKey(const std::string& path, float time, bool active);
    void addFloatKey(const std::string& path, const std::string& component, const std::string& field, float time,
                     float value);
    static void addKey(AnimationTrack& track, float time, const Vec4& value);
    void addEvent(float time, std::string method, Arg argument = {});

    // Events met while the playhead moves from `from` to `to` (seconds along the unwrapped
    // timeline; `to < from` when playing backwards). The span excludes `from` unless
    // `includeStart` (for an event right where playback started), and includes `to`, so
    // consecutive frames never report an event twice.
    void collectEvents(double from, double to, bool includeStart, WrapMode mode,
                       std::vector<const AnimationEvent*>& out) const;
    // Time within the clip for a time on the unwrapped timeline.
    double localTime(double time, WrapMode mode) const;

    // Parses clip JSON. Errors name `file`, the JSON path and the problem.
    static std::shared_ptr<AnimationClip> parse(const std::string& text, const std::string& file, std::string& error);
    // Loads "anim/humanoid/walk" (with or without .json) through Resources, cached.
    static std::shared_ptr<AnimationClip> load(const std::string& name, std::string& error);
    // Makes Resources::load<AnimationClip> read clip files.
    static void registerLoader();

private:
    std::string name_;
    float length_ = 1.0f;
    WrapMode wrapMode_ = WrapMode::Once;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

}  // namespace platform
