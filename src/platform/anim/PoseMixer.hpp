#pragma once
// Blends the poses of several playing clips onto one object's hierarchy. Each animated property
// (a transform's position, rotation or scale, a component's float field, an active flag) gets a
// slot; per frame, layers are mixed from the highest down, each taking its weight (capped at 1)
// of what the layers above left, and the rest goes to the pose the property had when first bound.
#include <map>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.hpp"
#include "platform/core/GameObject.hpp"

namespace platform {

struct FieldInfo;

class PoseMixer {
public:
    // Resolves the tracks of `clip` under `root`; returns a binding id for add(). Paths that lead
    // nowhere are skipped with a debug line naming `owner`.
    int bind(GameObject& root, const AnimationClip& clip, const std::string& owner);
    // Forgets every binding and rest pose (the hierarchy was rebuilt).
    void reset();

    void beginLayer();
    void add(int binding, const AnimationClip& clip, float localTime, float weight);
    void endLayer();
    // Writes every property touched since the last apply.
    void apply();
    // One clip alone at full weight, the usual case: writes its pose as beginLayer, add with
    // weight 1, endLayer and apply would, without the blending.
    void applyAlone(int binding, const AnimationClip& clip, float localTime);

    size_t slotCount() const { return slots_.size(); }

private:
    struct Slot {
        TrackProperty property = TrackProperty::LocalPosition;
        Ref<Transform> transform;
        Ref<Component> component;
        const FieldInfo* field = nullptr;
        Vec4 rest{0.0f};
        bool hasRest = true;
        // This frame.
        bool touched = false;
        float remaining = 1.0f;
        Vec4 total{0.0f};
        float bestWeight = -1.0f;
        float bestValue = 0.0f;
        // This layer.
        bool inLayer = false;
        float layerSum = 0.0f;
        Vec4 layerAcc{0.0f};
    };
    int slotFor(GameObject& root, const AnimationTrack& track, const std::string& owner, const std::string& clipName);
    // The track's value at `localTime`, ready to blend into the slot.
    static Vec4 sampled(const Slot& s, const AnimationTrack& track, float localTime);
    // Writes a slot's blended value: `total` of the layers, `remaining` weight for the rest pose.
    static void write(Slot& s, const Vec4& total, float remaining, float bestValue);

    std::vector<Slot> slots_;
    std::map<std::string, int> slotIndex_;
    std::vector<std::vector<int>> bindings_;
    // Per binding: no two of its tracks share a slot (they would blend with each other).
    std::vector<bool> distinct_;
    std::vector<Vec4> aloneValues_;
    std::vector<int> touched_;
    std::vector<int> layerTouched_;
};

}  // namespace platform
