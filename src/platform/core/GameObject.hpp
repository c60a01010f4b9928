#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Transform.hpp"

namespace platform {

class Engine;

// Names by which component types are registered; filled by the registry, read by addComponent.
void registerTypeName(const std::type_info& type, const std::string& name);
const std::string& typeNameOf(const std::type_info& type);

class GameObject : public Object {
public:
    // Objects are created through the engine (Engine::createObject, instantiate, the scene loader).
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    // Sets the layer on this object and every descendant.
    void setLayerRecursively(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Content the scene loader has not built yet (a child of a "deferChildren" parent): it is
    // built in place the first time the object is activated. Opaque to everything but the loader.
    const std::shared_ptr<void>& deferredContent() const { return deferredContent_; }
    void setDeferredContent(std::shared_ptr<void> content) { deferredContent_ = std::move(content); }

    // Components, in the order they were added (the Transform is not in this list).
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), typeid(T));
        return ref;
    }
    // Adds an already-built component (the scene loader uses this). The registered type name is
    // looked up from `type` (see registerTypeName).
    Component& attach(std::unique_ptr<Component> component, const std::type_info& type);
    Component& attach(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return const_cast<Transform*>(&transform_);
        } else {
            for (auto& c : components_)
                if (!c->destroyQueued_)
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
            return nullptr;
        }
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* c = getComponent<T>()) return c;
        for (Transform* child : transform_.children())
            if (auto* c = child->gameObject().getComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // A component by its registered type name.
    Component* getComponentByName(const std::string& typeName) const;

    // Kept across scene loads (set through SceneManager::dontDestroyOnLoad).
    bool persistent() const { return persistent_; }

    // Counted from 0 by the engine; stable for the object's life.
    Engine* engine() const { return engine_; }
    bool destroyQueued() const { return destroyQueued_; }

private:
    friend class Engine;
    friend class Transform;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        for (Transform* child : transform_.children()) child->gameObject().collectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool destroyQueued_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Engine* engine_ = nullptr;
    std::shared_ptr<void> deferredContent_;
};

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <class T>
T* Component::getComponentInParent() const {
    return gameObject_->getComponentInParent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}

}  // namespace platform
