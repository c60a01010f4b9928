#pragma once
// The engine: owns every live object, drives the component callbacks and runs the frame.
//
// One frame (step):
//   input hooks → fixed steps (each: fixedUpdate, then the FixedStep hooks: physics, contacts)
//   → update → routines → Animate hooks (animation, tweens, paths, navigation) → lateUpdate
//   → Render hooks → end-of-frame destroys → EndOfFrame hooks (a pending scene switch).
//
// Subsystems (physics, audio, scene manager, ...) live in the engine as systems created on first
// use: engine.system<PhysicsWorld>(). A system registers its hooks when it is built.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/time/Time.hpp"

namespace platform {

enum class Phase { Input, FixedStep, Animate, Render, EndOfFrame, Count };

class Engine;

// Base of the engine's subsystems. Destroyed with the engine, after every object.
class System {
public:
    virtual ~System() = default;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine game code talks to. The most recently built engine is current.
    static Engine& current();
    static Engine* currentOrNull();
    void makeCurrent();

    Clock& clock() { return clock_; }
    RoutineScheduler& routines() { return routines_; }

    // --- Objects -------------------------------------------------------------------------
    GameObject& createObject(const std::string& name = "GameObject", Transform* parent = nullptr);
    void destroy(GameObject& object, float delay = 0.0f);
    void destroy(Component& component, float delay = 0.0f);
    // Destroys now, with the callbacks; for scene switches and tests.
    void destroyImmediate(GameObject& object);
    void destroyImmediate(Component& component);

    // Root objects in hierarchy order.
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    template <class F>
    void forEachObject(F&& f) const {
        for (size_t i = 0; i < objects_.size(); ++i) f(*objects_[i]);
    }

    // Active objects only, like the usual engine lookups. `path` may contain '/' ("Player/Rig").
    GameObject* find(const std::string& path) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto* root : roots_)
            if (auto* c = root->getComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* root : roots_) {
            auto v = root->getComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }

    // While a batch is open, new objects and components get no callbacks; closing the batch
    // wakes them in hierarchy order (the scene loader resolves references in between).
    class ActivationBatch {
    public:
        explicit ActivationBatch(Engine& e);
        ~ActivationBatch();
        ActivationBatch(const ActivationBatch&) = delete;
        ActivationBatch& operator=(const ActivationBatch&) = delete;

    private:
        Engine& engine_;
    };
    bool batching() const { return batchDepth_ > 0; }

    // Brings the callbacks of an object's subtree in line with its activation and enabled flags.
    void refresh(GameObject& object);
    void refresh(Component& component);

    // Marks an object as kept across scene loads (roots only, as usual).
    void setPersistent(GameObject& object);
    // Destroys every object not kept across scene loads.
    void destroyScene();

    // --- Frame ---------------------------------------------------------------------------
    // Runs one frame that lasted `realSeconds` of real time.
    void step(double realSeconds);
    // Runs n frames of `dt` seconds each (tests and the headless runtime).
    void run(int frames, double dt = 1.0 / 60.0);
    void runFor(double seconds, double dt = 1.0 / 60.0);

    using Hook = std::function<void()>;
    struct HookId {
        Phase phase = Phase::Count;
        uint64_t id = 0;
    };
    // Lower order runs first within a phase.
    HookId addHook(Phase phase, int order, Hook hook);
    void removeHook(HookId id);

    // --- Application events ----------------------------------------------------------------
    void applicationPause(bool paused);
    void applicationQuit();
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Calls a registered method by name on a component; installed by the scene layer.
    std::function<bool(Component&, const std::string&)> methodInvoker;
    // Builds an object's deferred content as it is first activated; installed by the scene layer.
    std::function<void(GameObject&)> deferredContentBuilder;
    // Called as the application pauses or quits, after the behaviours (stored settings save here).
    std::vector<std::function<void(bool)>> onPause;
    std::vector<std::function<void()>> onQuit;

    // --- Systems ---------------------------------------------------------------------------
    template <class T>
    T& system() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        systems_.emplace(std::type_index(typeid(T)), sys.get());
        systemOrder_.push_back(std::move(sys));
        return ref;
    }
    template <class T>
    T* findSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second);
    }

    size_t liveBehaviourCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    void adopt(std::unique_ptr<GameObject> object, Transform* parent);
    void componentAdded(Component& c);
    void sync(GameObject& object, bool parentActive);
    void syncComponent(Component& c, bool live);
    void runPendingStarts();
    void processDestroys();
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& c);
    void freeObject(GameObject& object);
    void rootChanged(GameObject& object, bool isRoot);
    void runHooks(Phase phase);
    void addUpdater(Behaviour& b);
    void removeUpdater(Behaviour& b);

    Clock clock_;
    RoutineScheduler routines_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<const GameObject*, size_t> objectIndex_;
    std::vector<GameObject*> roots_;

    std::vector<Behaviour*> updaters_;  // live behaviours; null where one left
    size_t updaterHoles_ = 0;
    std::vector<Ref<Behaviour>> pendingStarts_;

    std::vector<Ref<Object>> destroyQueue_;
    struct Delayed {
        double at;
        Ref<Object> target;
    };
    std::vector<Delayed> delayed_;

    struct HookEntry {
        int order;
        uint64_t id;
        Hook fn;
    };
    std::vector<HookEntry> hooks_[static_cast<int>(Phase::Count)];
    uint64_t nextHookId_ = 1;

    int batchDepth_ = 0;
    std::vector<Ref<GameObject>> batchRoots_;
    bool quitRequested_ = false;
    bool tearingDown_ = false;

    std::unordered_map<std::type_index, System*> systems_;
    std::vector<std::unique_ptr<System>> systemOrder_;
    Engine* previous_ = nullptr;
};

// Shorthands in the engine's usual spelling.
inline void destroy(GameObject& object, float delay = 0.0f) { Engine::current().destroy(object, delay); }
inline void destroy(Component& component, float delay = 0.0f) { Engine::current().destroy(component, delay); }

}  // namespace platform
