/*
 * Implements the handle calls as small guarded edits of the shared TweenCore. Each call first
 * resolves the weak pointer and does nothing if the tween is gone or killed. Playback control is
 * refused for a tween inside a sequence, and settings that shape the timeline are accepted only
 * before the start. Ending a tween goes through its manager.
 */
#include "platform/tween/Tween.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/tween/TweenCore.hpp"
#include "platform/tween/TweenManager.hpp"

namespace platform {

namespace {
// Returns true when the caller must back out, and logs the ignored call.
bool nested(const detail::TweenCore& c, const char* what) {
    if (!c.parent) return false;
    Log::debug(std::string("tween inside a sequence: ") + what + " ignored (control the sequence)");
    return true;
}
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

TweenHandle::TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(core) {}

detail::TweenCore* TweenHandle::core() const {
    auto c = core_.lock();
    // The manager or the sequence owns the tween; a live weak pointer means its owner still does.
    return c && !c->killed ? c.get() : nullptr;
}

// Shares ownership, so the tween outlives a call that may make its owner let go of it, such as a
// kill.
std::shared_ptr<detail::TweenCore> TweenHandle::lockCore() const {
    auto c = core_.lock();
    return c && !c->killed ? c : nullptr;
}

bool TweenHandle::isActive() const {
    auto* c = core();
    // A tween whose target is destroyed counts as ended at once, even if it has not been killed
    // yet.
    return c && !c->targetGone();
}

bool TweenHandle::isPlaying() const {
    auto* c = core();
    if (!c || c->targetGone()) return false;
    // Walks up through all enclosing sequences, since a pause at any level holds this tween still.
    for (const detail::TweenCore* p = c; p; p = p->parent)
        if (p->paused || p->killed) return false;
    return true;
}

float TweenHandle::elapsed() const {
    auto* c = core();
    return c ? static_cast<float>(c->played()) : 0.0f;
}

float TweenHandle::duration() const {
    auto* c = core();
    return c ? static_cast<float>(c->duration) : 0.0f;
}

int TweenHandle::completedLoops() const {
    auto* c = core();
    if (!c || !c->started) return 0;
    // The index of the current loop equals the number of loops behind it. At the end it stays on
    // the last one, so a finished run of three gives 2 + 1.
    return static_cast<int>(c->currentLoop()) + (c->completeFired ? 1 : 0);
}

void TweenHandle::pause() {
    if (auto* c = core(); c && !nested(*c, "pause")) c->paused = true;
}

void TweenHandle::play() {
    if (auto* c = core(); c && !nested(*c, "play")) c->paused = false;
}

void TweenHandle::restart() {
    auto c = lockCore();
    if (!c || nested(*c, "restart")) return;
    // Shows the start values now, while the zeroed clock makes the delay run again. The tween
    // remains marked as started, so it keeps its captured start value and does not call onStart a
    // second time.
    c->rewind();
    c->clock = 0.0;
    c->paused = false;
}

void TweenHandle::complete() {
    auto c = lockCore();
    if (!c || nested(*c, "complete") || !c->manager) return;
    c->manager->kill(*c, true);
}

void TweenHandle::kill(bool complete) {
    auto c = lockCore();
    if (!c || !c->manager) return;
    // A nested tween may be killed but not completed, because the sequence decides where its
    // values stand.
    c->manager->kill(*c, complete && !c->parent);
}

void TweenHandle::applyEase(Ease ease) {
    if (auto* c = core()) c->ease = ease;
}

void TweenHandle::applyDelay(float seconds) {
    // Fixed once started, since played time is measured from the end of the delay.
    if (auto* c = core(); c && !c->started) c->delay = std::max(0.0f, finiteOr(seconds, 0.0f));
}

void TweenHandle::applyLoops(int loops, LoopType type) {
    auto* c = core();
    if (!c || c->started) return;
    // Any negative count means endless and 0 becomes 1, so fullDuration never multiplies by zero
    // or a stray negative.
    c->loops = loops < 0 ? -1 : std::max(loops, 1);
    // A child must have a finite length for its sequence to place its end.
    if (c->parent && c->loops < 0) c->loops = 1;
    c->loopType = type;
}

void TweenHandle::applyUpdate(bool unscaled) {
    if (auto* c = core()) c->unscaled = unscaled;
}

void TweenHandle::applyTimeScale(float scale) {
    // Negative speeds become 0, which holds the tween still; NaN and infinity fall back to 1.
    if (auto* c = core()) c->timeScale = std::max(0.0f, finiteOr(scale, 1.0f));
}

void TweenHandle::applyRelative(bool relative) {
    if (auto* c = core(); c && !c->started) c->relative = relative;
}

void TweenHandle::applyOnStart(std::function<void()> fn) {
    if (auto* c = core()) c->onStart = std::move(fn);
}
void TweenHandle::applyOnUpdate(std::function<void()> fn) {
    if (auto* c = core()) c->onUpdate = std::move(fn);
}
void TweenHandle::applyOnComplete(std::function<void()> fn) {
    if (auto* c = core()) c->onComplete = std::move(fn);
}
void TweenHandle::applyOnKill(std::function<void()> fn) {
    if (auto* c = core()) c->onKill = std::move(fn);
}

void TweenHandle::applyTarget(const Object& target) {
    // A dead target is ignored and the previous binding stays.
    if (auto* c = core(); c && target.alive()) c->bindTarget(target);
}

Tween& Tween::from() {
    if (auto* c = core()) c->makeFrom();
    return *this;
}

}  // namespace platform
