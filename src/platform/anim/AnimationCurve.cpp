/*
 * Gives the value of a keyed curve at any time. Evaluation folds a time outside the keys back into
 * their range by the wrap mode of the side it left, then mixes the two keys around it. The search
 * relies on keys in time order, which the constructor sets up and sortKeys restores after an edit.
 */
#include "platform/anim/AnimationCurve.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void CurveKey::describe(TypeBuilder<CurveKey>& t) {
    t.LS_FIELD(time).LS_FIELD(value).LS_FIELD(inTangent).LS_FIELD(outTangent);
}

void AnimationCurve::describe(TypeBuilder<AnimationCurve>& t) {
    t.LS_FIELD(keys).LS_FIELD(linear).LS_FIELD(preWrapMode).LS_FIELD(postWrapMode);
}

AnimationCurve::AnimationCurve(std::vector<CurveKey> k, bool isLinear) : keys(std::move(k)), linear(isLinear) {
    sortKeys();
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Keys at the same time get slope 0 instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}}, true);
}

// Stable, so keys sharing a time keep their given order and the last of them rules from that
// instant on.
void AnimationCurve::sortKeys() {
    std::stable_sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

namespace {

// Maps `t` into [start, end] by a wrap mode; clamping modes leave it outside for the caller.
float wrapTime(float t, float start, float end, WrapMode mode) {
    const float span = end - start;
    if (span <= 0.0f) return start;
    switch (mode) {
        case WrapMode::Loop: {
            // fmod keeps the sign of its input: over 0..2, a time of -0.5 stays -0.5 and needs one
            // span added to reach 1.5.
            float u = std::fmod(t - start, span);
            if (u < 0.0f) u += span;
            return start + u;
        }
        case WrapMode::PingPong: {
            // One period runs there and back: over 0..2, time 3 gives u = 3 and folds to 4 - 3 =
            // 1.
            float u = std::fmod(t - start, 2.0f * span);
            if (u < 0.0f) u += 2.0f * span;
            return start + (u <= span ? u : 2.0f * span - u);
        }
        default:
            return std::clamp(t, start, end);
    }
}

}  // namespace

float AnimationCurve::evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (keys.size() == 1 || !std::isfinite(t)) return keys.front().value;
    const float start = keys.front().time, end = keys.back().time;
    if (t < start) t = wrapTime(t, start, end, preWrapMode);
    if (t > end) t = wrapTime(t, start, end, postWrapMode);
    // Past these two returns t lies strictly between the end keys, so the search below has a key
    // on both sides.
    if (t <= start) return keys.front().value;
    if (t >= end) return keys.back().value;

    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const CurveKey& k) { return v < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    const float s = (t - a.time) / dt;
    if (linear) return a.value + (b.value - a.value) * s;
    // Cubic Hermite with tangents in value per second.
    const float s2 = s * s, s3 = s2 * s;
    // Tangents are per second while s runs 0..1, hence the factor dt below.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace platform
