#pragma once
#include <string>
#include <vector>

#include "platform/core/Ref.hpp"
#include "platform/routine/Routine.hpp"

namespace platform {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Anything attached to a GameObject. Plain components (colliders, renderers) have no callbacks;
// Behaviour adds them.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(const std::string& tag) const;

    // The registered type name ("AudioSource", "GamePlayManager"); set when the component is added.
    const std::string& typeName() const { return typeName_; }

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;

    // Switching a component off: a Behaviour gets onDisable and no more per-frame callbacks
    // (its routines go on); a collider leaves the physics world; a renderer stops drawing.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Active in the hierarchy and enabled.
    bool isActiveAndEnabled() const;
    // destroy() was called; the component goes at the end of the frame.
    bool destroyQueued() const { return destroyQueued_; }

    // Objects with deferred content (see GameObject::deferredContent) that this component needs
    // built before it wakes. The scene loader asks once its references are set and builds them in
    // the same load, so a fault in them fails the load instead of the first frame.
    virtual void deferredContentNeeded(std::vector<GameObject*>& out) { (void)out; }

protected:
    // Engine-side notifications for plain components: the object (or the component) became
    // active and enabled, or stopped being so. Physics and render components register here.
    virtual void onAttach() {}
    virtual void onActivated() {}
    virtual void onDeactivated() {}
    virtual void onRemoved() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Registry;
    GameObject* gameObject_ = nullptr;
    std::string typeName_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // last state reported: active in the hierarchy and enabled
    bool destroyQueued_ = false;
};

// A scripted component with the engine's callbacks.
class Behaviour : public Component {
public:
    // Timed sequences owned by this behaviour (see Routine.hpp).
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    // Calls `method` of this behaviour by its registered name after `delay` seconds of scaled time.
    void invoke(const std::string& method, float delay);
    void cancelInvoke();

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(Collision&) {}
    virtual void onApplicationPause(bool) {}
    virtual void onApplicationQuit() {}

private:
    friend class Engine;
    Routine invokeLater(std::string method, float delay);
    std::vector<RoutineHandle> invokes_;
    bool started_ = false;
    bool pendingStart_ = false;
    int updateSlot_ = -1;
};

}  // namespace platform
