/*
 * Moves the playhead of one clip and gathers the events it passes. The time is kept unwrapped and
 * is folded into the clip only when a pose is sampled, so loops can be counted. Starting a state
 * arms its first-instant event, and the next advance that really moves uses that up.
 */
#include "platform/anim/AnimationState.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

AnimationState::AnimationState(std::string name, std::shared_ptr<AnimationClip> clip)
    : name_(std::move(name)), clip_(std::move(clip)) {
    if (clip_) wrapMode = clip_->wrapMode();
}

float AnimationState::length() const { return clip_ ? clip_->length() : 0.0f; }

// Default defers to the clip, and a clip that is itself Default plays as Once.
WrapMode AnimationState::effectiveWrap() const {
    if (wrapMode != WrapMode::Default) return wrapMode;
    const WrapMode m = clip_ ? clip_->wrapMode() : WrapMode::Once;
    return m == WrapMode::Default ? WrapMode::Once : m;
}

void AnimationState::setTime(float seconds) {
    time_ = std::isfinite(seconds) ? seconds : 0.0;
    // Jumping is not playing through: events at the new time wait for the playhead to pass them.
    includeStart_ = false;
}

float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0.0f ? static_cast<float>(time_ / len) : 0.0f;
}

void AnimationState::setNormalizedTime(float t) { setTime(std::isfinite(t) ? t * length() : 0.0f); }

float AnimationState::localTime() const {
    return clip_ ? static_cast<float>(clip_->localTime(time_, effectiveWrap())) : 0.0f;
}

void AnimationState::rewind() {
    time_ = speed < 0.0f ? length() : 0.0;
    includeStart_ = true;
}

void AnimationState::begin() {
    enabled = true;
    finishing_ = false;
    rewind();
}

void AnimationState::advance(float dt, std::vector<const AnimationEvent*>& fired) {
    if (!enabled || !clip_) return;
    double delta = static_cast<double>(dt) * static_cast<double>(speed);
    if (!std::isfinite(delta)) delta = 0.0;
    // Returning here also keeps includeStart_ set, so an event at the start still fires once time
    // moves.
    if (delta == 0.0) return;  // a paused playhead passes nothing
    const double len = length();
    const WrapMode mode = effectiveWrap();
    // setTime may have left the playhead outside the clip, which Once has no meaning for.
    const double from = mode == WrapMode::Once ? std::clamp(time_, 0.0, len) : time_;
    double to = from + delta;
    bool ended = false;
    if (mode == WrapMode::Once) {
        // Stopping exactly at the end keeps an event placed there within the span collected below.
        if (delta > 0.0 && to >= len) {
            to = len;
            ended = true;
        } else if (delta < 0.0 && to <= 0.0) {
            to = 0.0;
            ended = true;
        }
    }
    clip_->collectEvents(from, to, includeStart_, mode, fired);
    includeStart_ = false;
    time_ = to;
    // With length 1, a step of 0.2 from 0.9 ends here: finishTime_ keeps 1 for the last pose while
    // the playhead returns to 0.
    if (ended) {
        finishing_ = true;
        finishTime_ = to;
        enabled = false;
        time_ = 0.0;
    }
}

}  // namespace platform
