#pragma once
// A curve of keyframes evaluated at a time: cubic Hermite between keys with the keys' tangents,
// or straight lines when `linear` is set. Before the first key and after the last the curve
// clamps, loops or ping-pongs by its wrap modes. Readable from scene files as a plain field:
//   "LightCurve": {"keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0.2, "inTangent": 0}],
//                  "linear": false, "preWrapMode": "Loop", "postWrapMode": "Loop"}
#include <vector>

#include "platform/anim/AnimationClip.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    static void describe(TypeBuilder<CurveKey>& t);
};

struct AnimationCurve {
    std::vector<CurveKey> keys;  // in time order (sortKeys puts them so)
    bool linear = false;
    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> k, bool isLinear = false);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    // The curve's value at `t`; 0 for a curve without keys.
    float evaluate(float t) const;
    // The value of the first key (0 without keys).
    float firstValue() const { return keys.empty() ? 0.0f : keys.front().value; }
    // Orders the keys by time (the scene reader calls it; code that edits keys may too).
    void sortKeys();

    static void describe(TypeBuilder<AnimationCurve>& t);
};

}  // namespace platform
