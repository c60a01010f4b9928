/*
 * Runs coroutines as cooperative routines. start() takes over a coroutine and runs it to its first
 * wait; each co_await stores a Wait in the promise through await_transform, and tick() resumes the
 * routines whose wait is over. A nested routine becomes an entry of its own with a parent id, and
 * its end resumes the parent directly instead of through tick(). Destroyed entries are marked dead
 * and stay in the list until the outermost tick() compacts it, so references to entries survive
 * code that starts or stops routines in the middle of a pass.
 */
#include "platform/routine/Routine.hpp"

#include <algorithm>
#include <cstdio>

namespace platform {

// Bookkeeping for one routine; it owns the coroutine frame through handle. A parent of 0 means top
// level, which works because ids start at 1.
struct RoutineScheduler::Entry {
    uint64_t id = 0;
    Routine::Handle handle;
    const void* ownerKey = nullptr;
    std::weak_ptr<void> ownerLife;
    uint64_t parent = 0;
    bool running = false;
    bool stopRequested = false;
    bool dead = false;
};

namespace {
RoutineScheduler* g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::current() { return g_current; }
void RoutineScheduler::setCurrent(RoutineScheduler* scheduler) { g_current = scheduler; }

RoutineScheduler::RoutineScheduler() {
    // Placeholder clocks keep the calls valid before an engine sets its own, as calling an empty
    // std::function throws. While they are in use, a wait for a positive number of seconds does
    // not end.
    scaledNow = [] { return 0.0; };
    realNow = [] { return 0.0; };
    frameNow = [] { return int64_t{0}; };
}

RoutineScheduler::~RoutineScheduler() { clear(); }

void Routine::promise_type::unhandled_exception() {
    // The game flow uses no exceptions; one escaping a routine ends that routine only.
    std::fprintf(stderr, "[routine] an exception escaped routine %llu; it was stopped\n",
                 static_cast<unsigned long long>(id));
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Seconds s) {
    wait = {};
    wait.kind = WaitKind::Scaled;
    // The wake time is absolute: a wait of 2 seconds begun at 10.0 ends at 12.0, whatever the
    // number of ticks between.
    wait.until = (scheduler ? scheduler->scaledNow() : 0.0) + static_cast<double>(s.value);
    return Awaiter{false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(RealSeconds s) {
    wait = {};
    wait.kind = WaitKind::Real;
    wait.until = (scheduler ? scheduler->realNow() : 0.0) + static_cast<double>(s.value);
    return Awaiter{false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    wait = {};
    wait.kind = WaitKind::Frame;
    wait.frame = scheduler ? scheduler->frameNow() : 0;
    return Awaiter{false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Until u) {
    // A condition that already holds does not cost a frame.
    if (u.predicate && u.predicate()) return Awaiter{true};
    // An empty predicate also gets here; ready() treats it as true, so it costs one pass.
    wait = {};
    wait.kind = WaitKind::Predicate;
    wait.predicate = std::move(u.predicate);
    return Awaiter{false};
}

// Starts the child inside the parent's co_await. The child inherits the parent's owner, so stopAll
// and an expired life token reach both. If it ends before its first wait, the parent carries on
// without suspending; otherwise the parent stores the child's id and sleeps until finish() finds
// it.
Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine child) {
    if (!child.valid() || !scheduler) return Awaiter{true};
    RoutineScheduler::Entry* self = scheduler->find(id);
    if (!self) return Awaiter{true};
    const uint64_t childId = scheduler->adopt(child.release(), self->ownerKey, self->ownerLife, id);
    RoutineScheduler::Entry* c = scheduler->find(childId);
    if (!c) return Awaiter{true};
    if (scheduler->resume(*c)) {
        // The parent is still marked running here, so the finish() call inside skips it and does
        // not resume it a second time.
        scheduler->destroyEntry(*c);
        return Awaiter{true};
    }
    wait = {};
    wait.kind = WaitKind::Child;
    wait.child = childId;
    return Awaiter{false};
}

RoutineScheduler::Entry* RoutineScheduler::find(uint64_t id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

const RoutineScheduler::Entry* RoutineScheduler::find(uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

uint64_t RoutineScheduler::adopt(Routine::Handle h, const void* ownerKey, std::weak_ptr<void> ownerLife,
                                 uint64_t parent) {
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->handle = h;
    e->ownerKey = ownerKey;
    e->ownerLife = std::move(ownerLife);
    e->parent = parent;
    // The promise needs the scheduler and id before the first resume, since await_transform reads
    // both. That holds because initial_suspend keeps the body from starting on its own.
    h.promise().scheduler = this;
    h.promise().id = e->id;
    const uint64_t id = e->id;
    byId_[id] = e.get();
    entries_.push_back(std::move(e));
    return id;
}

RoutineHandle RoutineScheduler::start(Routine routine, const void* ownerKey, std::weak_ptr<void> ownerLife) {
    if (!routine.valid()) return {};
    const uint64_t id = adopt(routine.release(), ownerKey, std::move(ownerLife), 0);
    Entry* e = find(id);
    if (resume(*e)) destroyEntry(*e);  // ended already; stopping it later is a no-op
    return RoutineHandle{id};
}

bool RoutineScheduler::resume(Entry& e) {
    const uint64_t id = e.id;
    (void)id;
    // While this is set, destroyEntry only records a stop request, as a coroutine frame may be
    // destroyed only while suspended.
    e.running = true;
    // Clears the finished wait, so that a stale child id or predicate cannot match later.
    e.handle.promise().wait = {};
    e.handle.resume();
    // Entries live on the heap and are only freed by compact(), so `e` is still valid here.
    e.running = false;
    return e.stopRequested || e.handle.done();
}

bool RoutineScheduler::ready(const Entry& e) const {
    const Routine::Wait& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::Scaled:
            // The small tolerance absorbs rounding: a clock at 11.9999999995 satisfies a wake time
            // of 12.0.
            return scaledNow() + 1e-9 >= w.until;
        case WaitKind::Real:
            return realNow() + 1e-9 >= w.until;
        case WaitKind::Frame:
            // Strictly greater, so a wait begun in frame 10 ends in frame 11 at the earliest, even
            // if tick() runs again in frame 10.
            return frameNow() > w.frame;
        case WaitKind::Predicate:
            return !w.predicate || w.predicate();
        case WaitKind::Child:
            return false;
    }
    return true;
}

void RoutineScheduler::destroyEntry(Entry& e) {
    if (e.dead) return;
    if (e.running) {  // a routine stopping itself: finish the job when it suspends
        e.stopRequested = true;
        return;
    }
    // Marked dead before the children are destroyed, so that finish() passes over this entry when
    // each child reports its end.
    e.dead = true;
    const uint64_t id = e.id;
    byId_.erase(id);
    const uint64_t parent = e.parent;
    auto h = std::exchange(e.handle, {});
    // Children die with their parent.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& c = *entries_[i];
        if (!c.dead && c.parent == id) destroyEntry(c);
    }
    if (h) h.destroy();
    // A parent waiting on this routine goes on, whether the child ended or was stopped.
    if (parent != 0) finish(id);
}

void RoutineScheduler::finish(uint64_t childId) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& p = *entries_[i];
        if (p.dead || p.running) continue;
        const Routine::Wait& w = p.handle.promise().wait;
        if (w.kind == WaitKind::Child && w.child == childId) {
            // The owner may have gone since the parent went to sleep; its code must then not run
            // again.
            if (p.ownerLife.expired()) {
                destroyEntry(p);
            } else if (resume(p)) {
                destroyEntry(p);
            }
            return;
        }
    }
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (!handle) return;
    if (Entry* e = find(handle.id)) destroyEntry(*e);
}

void RoutineScheduler::stopAll(const void* ownerKey) {
    // Goes by index because destroyEntry can resume a waiting parent, which may append entries and
    // reallocate the vector.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (!e.dead && e.ownerKey == ownerKey) destroyEntry(e);
    }
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    const Entry* e = find(handle.id);
    // A routine that has asked to stop itself counts as ended, although its entry lives on until
    // it suspends.
    return e && !e->stopRequested;
}

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead && !e->stopRequested; }));
}

// A parent waiting on a nested routine counts as two, since the child shares its owner key.
size_t RoutineScheduler::runningCount(const void* ownerKey) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return !e->dead && !e->stopRequested && e->ownerKey == ownerKey;
    }));
}

void RoutineScheduler::tick() {
    ++ticking_;
    const size_t n = entries_.size();  // routines started during this pass wait for the next one
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.dead) continue;
        // An empty weak_ptr also counts as expired, so a routine started without a life token gets
        // no further than its first wait.
        if (e.ownerLife.expired()) {
            destroyEntry(e);
            continue;
        }
        if (e.handle.promise().wait.kind == WaitKind::Child) continue;
        if (!ready(e)) continue;
        if (resume(e)) destroyEntry(e);
    }
    --ticking_;
    // A tick() called from inside a routine must not free entries that the outer pass still refers
    // to.
    if (ticking_ == 0) compact();
}

void RoutineScheduler::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead; }),
                   entries_.end());
}

void RoutineScheduler::clear() {
    ++ticking_;
    // adopt() appends, so a parent comes before its children here and takes them along; no waiting
    // parent is resumed during the sweep.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        e.running = false;
        destroyEntry(e);
    }
    --ticking_;
    entries_.clear();
    byId_.clear();
}

}  // namespace platform
