/*
 * Owns the objects, drives their callbacks and runs the frame. Activation changes pass through
 * refresh and sync to syncComponent, which compares the wanted state with the last one reported
 * and fires awake, onEnable or onDisable. step runs the phases in a fixed order over the updater
 * list and frees queued objects near the end of the frame. Callbacks may create, move or destroy
 * objects at almost any point, so the code holds weak Refs, walks snapshots and checks again after
 * a callback.
 */
#include "platform/core/Engine.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.hpp"

namespace platform {

namespace {
Engine* g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) {
        // Game code always runs inside an engine; reaching here is a programming error.
        Log::error("no engine is running");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

// The engine remembers the one that was current before it, so engines can nest. The time sources
// capture this and read the clock on every call.
Engine::Engine() : previous_(g_current) {
    routines_.scaledNow = [this] { return static_cast<double>(clock_.state().time); };
    routines_.realNow = [this] { return clock_.state().realtimeSinceStartup; };
    routines_.frameNow = [this] { return clock_.state().frameCount; };
    makeCurrent();
}

// The engine, clock and scheduler pointers are switched together, so code that asks for any of
// them gets parts of the same engine.
void Engine::makeCurrent() {
    g_current = this;
    Clock::setCurrent(&clock_);
    RoutineScheduler::setCurrent(&routines_);
}

Engine::~Engine() {
    // From here on refresh returns at once, so objects touched by teardown callbacks are no longer
    // woken.
    tearingDown_ = true;
    // Objects first (their callbacks may still reach systems), then the systems, newest first.
    while (!roots_.empty()) destroyNow(*roots_.back());
    objects_.clear();
    routines_.clear();
    while (!systemOrder_.empty()) {
        auto& sys = systemOrder_.back();
        for (auto it = systems_.begin(); it != systems_.end(); ++it)
            if (it->second == sys.get()) {
                // The lookup entry goes before the system itself is freed, so a lookup made from
                // its destructor does not find it through this entry.
                systems_.erase(it);
                break;
            }
        systemOrder_.pop_back();
    }
    // If another engine is current by now, its pointers are left alone.
    if (g_current == this) {
        g_current = previous_;
        if (previous_) {
            previous_->makeCurrent();
        } else {
            Clock::setCurrent(nullptr);
            RoutineScheduler::setCurrent(nullptr);
        }
    }
}

// --- Objects -----------------------------------------------------------------------------

GameObject& Engine::createObject(const std::string& name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(name);
    GameObject& ref = *obj;
    adopt(std::move(obj), parent);
    return ref;
}

// The object is indexed and linked to its parent before refresh, because refresh reads the
// parent's active state and the callbacks may already use the hierarchy.
void Engine::adopt(std::unique_ptr<GameObject> object, Transform* parent) {
    GameObject& go = *object;
    go.engine_ = this;
    objectIndex_[&go] = objects_.size();
    objects_.push_back(std::move(object));
    if (parent) {
        go.transform_.parent_ = parent;
        parent->attachChild(&go.transform_);
    } else {
        roots_.push_back(&go);
    }
    if (batching()) {
        // While a batch is open the object is only noted. The weak reference lets the batch skip
        // it if it is destroyed before the batch closes.
        batchRoots_.emplace_back(&go);
        return;
    }
    refresh(go);
}

void Engine::rootChanged(GameObject& object, bool isRoot) {
    if (isRoot) {
        roots_.push_back(&object);
    } else {
        std::erase(roots_, &object);
        // Persistence belongs to roots, so an object that gains a parent loses it.
        object.persistent_ = false;
    }
}

// In a batch the whole object is queued, perhaps several times. That does no harm, since awoken_
// and live_ record what was already reported.
void Engine::componentAdded(Component& c) {
    if (batching()) {
        batchRoots_.emplace_back(&c.gameObject());
        return;
    }
    refresh(c);
}

Engine::ActivationBatch::ActivationBatch(Engine& e) : engine_(e) { ++engine_.batchDepth_; }

Engine::ActivationBatch::~ActivationBatch() {
    // Batches nest, and only the outermost one wakes the objects.
    if (--engine_.batchDepth_ > 0) return;
    // The list is moved out first, because callbacks below may open a new batch and fill it again.
    auto pending = std::move(engine_.batchRoots_);
    engine_.batchRoots_.clear();
    for (auto& ref : pending)
        if (GameObject* go = ref.get()) engine_.refresh(*go);
}

void Engine::refresh(GameObject& object) {
    if (batching() || tearingDown_) return;
    Transform* p = object.transform_.parent();
    // A root counts as having an active parent.
    sync(object, p ? p->gameObject().activeInHierarchy() : true);
}

void Engine::refresh(Component& component) {
    if (batching() || tearingDown_) return;
    syncComponent(component, component.gameObject().activeInHierarchy() && component.enabled_);
}

// Handles the object's own components before its children, so a parent wakes before its child.
void Engine::sync(GameObject& go, bool parentActive) {
    const bool active = parentActive && go.activeSelf_;
    Ref<GameObject> self(&go);
    // Indexed, with the size read on each pass, because awake may add components and reallocate
    // the vector.
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        syncComponent(c, active && c.enabled_);
        if (!self) return;  // destroyed by a callback
    }
    // A callback may have changed the hierarchy: walk a snapshot, skipping what went away.
    std::vector<Ref<GameObject>> kids;
    kids.reserve(go.transform_.children_.size());
    for (Transform* t : go.transform_.children_) kids.emplace_back(&t->gameObject());
    // A child that a callback moved to another parent is skipped. The active state is asked for
    // again, since a callback may have switched this object off.
    for (auto& k : kids)
        if (GameObject* child = k.get())
            if (child->transform_.parent_ == &go.transform_) sync(*child, go.activeInHierarchy());
}

// live is the wanted state and c.live_ the last one reported, so callbacks fire only on a change.
// awake needs just an active object, even when the component itself is disabled. onEnable needs
// both.
void Engine::syncComponent(Component& c, bool live) {
    GameObject& go = c.gameObject();
    const bool objectActive = go.activeInHierarchy();
    auto* b = dynamic_cast<Behaviour*>(&c);
    Ref<Component> self(&c);
    if (objectActive && !c.awoken_) {
        // Set before the call, so a refresh made from inside awake does not run it a second time.
        c.awoken_ = true;
        if (b) b->awake();
        if (!self) return;
        // awake may have switched things off
        live = go.activeInHierarchy() && c.enabled_;
    }
    if (live && !c.live_ && !c.destroyQueued_) {
        c.live_ = true;
        if (b) {
            addUpdater(*b);
            // start runs once in a lifetime. pendingStart_ keeps a behaviour that is switched off
            // and on before its start from being queued twice.
            if (!b->started_ && !b->pendingStart_) {
                b->pendingStart_ = true;
                pendingStarts_.emplace_back(b);
            }
            b->onEnable();
        } else {
            c.onActivated();
        }
    } else if (!live && c.live_) {
        c.live_ = false;
        if (b) {
            removeUpdater(*b);
            b->onDisable();
        } else {
            c.onDeactivated();
        }
    }
    // Routines end when the object goes inactive, but continue when only the component is
    // disabled.
    if (self && b && !go.activeInHierarchy()) routines_.stopAll(b);
}

void Engine::addUpdater(Behaviour& b) {
    if (b.updateSlot_ >= 0) return;
    b.updateSlot_ = static_cast<int>(updaters_.size());
    updaters_.push_back(&b);
}

// Leaves a hole instead of erasing, because step may be looping over the list by index and the
// other behaviours store their slots. step closes the holes later.
void Engine::removeUpdater(Behaviour& b) {
    if (b.updateSlot_ < 0) return;
    updaters_[static_cast<size_t>(b.updateSlot_)] = nullptr;
    b.updateSlot_ = -1;
    ++updaterHoles_;
}

size_t Engine::liveBehaviourCount() const { return updaters_.size() - updaterHoles_; }

// The mark goes on the root, the only level that destroyScene checks.
void Engine::setPersistent(GameObject& object) {
    Transform* root = object.transform_.root();
    root->gameObject().persistent_ = true;
}

// A positive finite delay is timed on the scaled clock. Any other value queues the object at once,
// and it stays alive until processDestroys. The flag keeps repeated calls from queueing it twice.
void Engine::destroy(GameObject& object, float delay) {
    if (delay > 0.0f && std::isfinite(delay)) {
        delayed_.push_back({clock_.state().time + static_cast<double>(delay), Ref<Object>(&object)});
        return;
    }
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    destroyQueue_.emplace_back(&object);
}

void Engine::destroy(Component& component, float delay) {
    // The transform is a member of its object and not an entry in components_, so it cannot be
    // removed alone.
    if (&component == &component.gameObject().transform()) {
        Log::warning("a Transform cannot be destroyed; destroy its object instead");
        return;
    }
    if (delay > 0.0f && std::isfinite(delay)) {
        delayed_.push_back({clock_.state().time + static_cast<double>(delay), Ref<Object>(&component)});
        return;
    }
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    destroyQueue_.emplace_back(&component);
}

void Engine::destroyImmediate(GameObject& object) { destroyNow(object); }
void Engine::destroyImmediate(Component& component) { destroyComponentNow(component); }

void Engine::processDestroys() {
    const double now = clock_.state().time;
    if (!delayed_.empty()) {
        std::vector<Ref<Object>> due;
        std::erase_if(delayed_, [&](Delayed& d) {
            if (!d.target) return true;
            // The small tolerance keeps rounding from pushing a destroy due exactly now into the
            // next frame.
            if (d.at <= now + 1e-9) {
                due.push_back(d.target);
                return true;
            }
            return false;
        });
        for (auto& r : due) {
            if (auto* go = dynamic_cast<GameObject*>(r.get()))
                destroy(*go);
            else if (auto* c = dynamic_cast<Component*>(r.get()))
                destroy(*c);
        }
    }
    // onDisable and onDestroy may queue more destroys. Looping until the queue is empty handles
    // those in the same frame.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue) {
            Object* o = r.get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                destroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                destroyComponentNow(*c);
        }
    }
}

// The order is onDisable if it was live, then stopping its routines, onDestroy if it ever woke,
// onRemoved, and release. After callbacks self is checked, because the component may already have
// been freed by one.
void Engine::destroyComponentNow(Component& c) {
    GameObject& go = c.gameObject();
    Ref<Component> self(&c);
    c.destroyQueued_ = true;
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (c.live_) {
        c.live_ = false;
        if (b) {
            removeUpdater(*b);
            b->onDisable();
        } else {
            c.onDeactivated();
        }
    }
    if (!self) return;
    if (b) {
        routines_.stopAll(b);
        if (c.awoken_) b->onDestroy();
    }
    if (!self) return;
    c.onRemoved();
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != go.components_.end()) {
        // Ownership leaves the vector before the component is freed, so its destructor sees a
        // component list without it.
        std::unique_ptr<Component> doomed = std::move(*it);
        go.components_.erase(it);
        doomed->markDestroyed();
    }
}

void Engine::destroyNow(GameObject& object) {
    if (!object.alive()) return;
    Ref<GameObject> self(&object);
    object.destroyQueued_ = true;
    // Switch the whole subtree off first (onDisable), then onDestroy, parents before children.
    std::vector<GameObject*> subtree;
    // Children are pushed in reverse so they pop in order: a root with children A and B is visited
    // as root, A, A's descendants, B.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        // Marked for the whole subtree, so find and the tag searches skip it while the callbacks
        // run.
        g->destroyQueued_ = true;
        for (auto it = g->transform_.children_.rbegin(); it != g->transform_.children_.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    // Weak references, because a callback in one object may free another one in the list.
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            if (!c.live_) continue;
            c.live_ = false;
            if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                removeUpdater(*b);
                b->onDisable();
            } else {
                c.onDeactivated();
            }
            if (!r) break;
        }
    }
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            if (auto* b = dynamic_cast<Behaviour*>(&c)) {
                routines_.stopAll(b);
                if (c.awoken_) b->onDestroy();
            }
            if (!r) break;
        }
        // The pointer is read again, since the loop above also ends when onDestroy has freed the
        // object.
        if (GameObject* g2 = r.get())
            for (auto& c : g2->components_) c->onRemoved();
    }
    if (!self) return;
    // Detach from the hierarchy, then free children before parents.
    if (Transform* p = object.transform_.parent_) {
        p->detachChild(&object.transform_);
        object.transform_.parent_ = nullptr;
    } else {
        std::erase(roots_, &object);
    }
    // The list has parents before children, so walking it backwards frees children first.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it)
        if (GameObject* g = it->get()) freeObject(*g);
}

void Engine::freeObject(GameObject& object) {
    for (auto& c : object.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) removeUpdater(*b);
    auto it = objectIndex_.find(&object);
    if (it == objectIndex_.end()) return;
    const size_t idx = it->second;
    objectIndex_.erase(it);
    std::unique_ptr<GameObject> doomed = std::move(objects_[idx]);
    // The last object fills the gap, so removal needs no shifting. Freeing index 1 of 5 moves
    // index 4 into 1 and updates its index entry. The order of objects_ is therefore not the order
    // of creation.
    if (idx + 1 != objects_.size()) {
        objects_[idx] = std::move(objects_.back());
        objectIndex_[objects_[idx].get()] = idx;
    }
    objects_.pop_back();
    // The children are already freed by now, so the stale pointers are dropped before the
    // transform is destroyed.
    doomed->transform_.children_.clear();
    doomed.reset();
}

void Engine::destroyScene() {
    // The roots are copied first because destroyNow edits roots_ during the walk.
    std::vector<Ref<GameObject>> doomed;
    for (GameObject* r : roots_)
        if (!r->persistent_) doomed.emplace_back(r);
    for (auto& r : doomed)
        if (GameObject* g = r.get()) destroyNow(*g);
    std::erase_if(destroyQueue_, [](const Ref<Object>& r) { return !r; });
    std::erase_if(delayed_, [](const Delayed& d) { return !d.target; });
}

// A path is split at its first inner slash: "/A/B/C" looks for "B/C" below each active root named
// A. A name with no inner slash can match at any depth.
GameObject* Engine::find(const std::string& path) const {
    if (path.empty()) return nullptr;
    std::string first = path;
    std::string rest;
    size_t slash = path.find('/');
    if (slash == 0) {
        first = path.substr(1);
        slash = first.find('/');
    }
    if (slash != std::string::npos) {
        rest = first.substr(slash + 1);
        first = first.substr(0, slash);
        for (GameObject* r : roots_) {
            if (r->name() != first || !r->activeInHierarchy() || r->destroyQueued_) continue;
            if (Transform* t = r->transform().find(rest))
                if (t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    // A bare name matches any active object in the hierarchy, roots first.
    for (GameObject* r : roots_)
        if (r->name() == first && r->activeInHierarchy() && !r->destroyQueued_) return r;
    for (auto& o : objects_)
        if (o->name() == first && o->activeInHierarchy() && !o->destroyQueued_) return o.get();
    return nullptr;
}

// Returns the first match in storage order, which changes as objects are freed, so it should not
// be relied on when several share a tag.
GameObject* Engine::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->tag() == tag && o->activeInHierarchy() && !o->destroyQueued_) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->tag() == tag && o->activeInHierarchy() && !o->destroyQueued_) out.push_back(o.get());
    return out;
}

// --- Frame ---------------------------------------------------------------------------------

Engine::HookId Engine::addHook(Phase phase, int order, Hook hook) {
    auto& list = hooks_[static_cast<int>(phase)];
    const uint64_t id = nextHookId_++;
    // A new hook goes after those of equal order, so ties run in the order they were added. With
    // orders 0, 10, 10 a new 5 lands at index 1 and a new 10 at index 3.
    auto pos = std::upper_bound(list.begin(), list.end(), order, [](int o, const HookEntry& e) { return o < e.order; });
    list.insert(pos, HookEntry{order, id, std::move(hook)});
    return HookId{phase, id};
}

void Engine::removeHook(HookId id) {
    if (id.phase == Phase::Count) return;
    auto& list = hooks_[static_cast<int>(id.phase)];
    // The function is only cleared, as runHooks may be walking this list by index. runHooks erases
    // the empty entries after its pass.
    for (auto& h : list)
        if (h.id == id.id) h.fn = nullptr;
}

void Engine::runHooks(Phase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].fn) {
            // Runs a copy, because the hook may remove itself or add another, which can move the
            // entries while it runs.
            auto fn = list[i].fn;
            fn();
        }
    std::erase_if(list, [](const HookEntry& h) { return !h.fn; });
}

// Behaviours queued by a start call wait for the next run, since the list is moved out first. One
// that is switched off loses its pending mark, so enabling it queues it again.
void Engine::runPendingStarts() {
    if (pendingStarts_.empty()) return;
    auto pending = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& r : pending) {
        Behaviour* b = r.get();
        if (!b) continue;
        b->pendingStart_ = false;
        if (b->started_) continue;
        if (!b->live_) continue;  // will be queued again when enabled
        b->started_ = true;
        b->start();
    }
}

// The order is input, fixed steps, update, routines, animation, lateUpdate, render, destroys and
// end of frame. Objects destroyed with destroy during the frame are still present when it is
// rendered.
void Engine::step(double realSeconds) {
    makeCurrent();
    clock_.beginFrame(realSeconds);
    runHooks(Phase::Input);
    while (clock_.nextFixedStep()) {
        // Runs before every fixed step, so a behaviour has had start before its first fixedUpdate.
        runPendingStarts();
        // The count is taken once, so behaviours added during the pass wait for the next one.
        // Those removed have become null and are skipped.
        const size_t n = updaters_.size();
        for (size_t i = 0; i < n; ++i)
            if (Behaviour* b = updaters_[i]; b && b->started_) b->fixedUpdate();
        runHooks(Phase::FixedStep);
    }
    clock_.endFixedSteps();
    runPendingStarts();
    {
        const size_t n = updaters_.size();
        for (size_t i = 0; i < n; ++i)
            if (Behaviour* b = updaters_[i]; b && b->started_) b->update();
    }
    routines_.tick();
    runHooks(Phase::Animate);
    {
        const size_t n = updaters_.size();
        for (size_t i = 0; i < n; ++i)
            if (Behaviour* b = updaters_[i]; b && b->started_) b->lateUpdate();
    }
    runHooks(Phase::Render);
    processDestroys();
    runHooks(Phase::EndOfFrame);
    // Compacts only here, when no updater loop is running, and only if more than 64 holes make up
    // over a quarter of the list. 100 holes in 300 slots qualify, 100 in 500 do not.
    if (updaterHoles_ > 64 && updaterHoles_ * 4 > updaters_.size()) {
        std::erase(updaters_, nullptr);
        for (size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updateSlot_ = static_cast<int>(i);
        updaterHoles_ = 0;
    }
}

void Engine::run(int frames, double dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i) step(dt);
}

void Engine::runFor(double seconds, double dt) {
    if (dt <= 0) return;
    // Rounds up to cover the whole time: 1 second at 0.3 takes 4 steps. The small subtraction
    // keeps a quotient barely above a whole number from adding a step.
    const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-9));
    run(frames, dt);
}

// Reaches only live behaviours, since disabled ones are not in updaters_. The copy of weak
// references allows callbacks to disable or destroy others.
void Engine::applicationPause(bool paused) {
    std::vector<Ref<Behaviour>> list;
    for (Behaviour* b : updaters_)
        if (b) list.emplace_back(b);
    for (auto& r : list)
        if (Behaviour* b = r.get()) b->onApplicationPause(paused);
    for (auto& f : onPause) f(paused);
}

// Behaviours hear of the quit before the onQuit functions do, from a copied list as in
// applicationPause.
void Engine::applicationQuit() {
    std::vector<Ref<Behaviour>> list;
    for (Behaviour* b : updaters_)
        if (b) list.emplace_back(b);
    for (auto& r : list)
        if (Behaviour* b = r.get()) b->onApplicationQuit();
    for (auto& f : onQuit) f();
}

}  // namespace platform
