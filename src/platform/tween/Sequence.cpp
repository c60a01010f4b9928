/*
 * Builds a timeline by turning each chained call into an entry with a start time on the
 * SequenceCore behind the handle. The core decides whether the entry is accepted. Each call
 * returns the same handle either way, so a chain carries on harmlessly after a refusal or once the
 * sequence has ended.
 */
#include "platform/tween/Sequence.hpp"

#include "platform/core/Log.hpp"
#include "platform/tween/TweenCore.hpp"

namespace platform {

namespace {
// A null core stays null, so callers need one check for both an ended sequence and a wrong type.
detail::SequenceCore* asSequence(detail::TweenCore* c) { return dynamic_cast<detail::SequenceCore*>(c); }
}  // namespace

Sequence& Sequence::add(double at, const TweenHandle& tween) {
    auto* seq = asSequence(core());
    if (!seq) return *this;
    auto child = tween.lockCore();
    if (!child) {
        Log::debug("tween sequence: a tween that is gone cannot be added");
        return *this;
    }
    seq->add(at, std::move(child));
    return *this;
}

Sequence& Sequence::append(const TweenHandle& tween) {
    auto* seq = asSequence(core());
    return seq ? add(seq->end(), tween) : *this;
}

Sequence& Sequence::join(const TweenHandle& tween) {
    auto* seq = asSequence(core());
    // Only adding a tween moves lastStart: after a 1 s append at 0 and an interval, join still
    // starts at 0.
    return seq ? add(seq->lastStart(), tween) : *this;
}

Sequence& Sequence::insert(float atSeconds, const TweenHandle& tween) { return add(atSeconds, tween); }

Sequence& Sequence::appendInterval(float seconds) {
    if (auto* seq = asSequence(core())) seq->addInterval(seconds);
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
    if (auto* seq = asSequence(core())) seq->addCallback(seq->end(), std::move(fn));
    return *this;
}

Sequence& Sequence::insertCallback(float atSeconds, std::function<void()> fn) {
    if (auto* seq = asSequence(core())) seq->addCallback(atSeconds, std::move(fn));
    return *this;
}

}  // namespace platform
