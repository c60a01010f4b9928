/*
 * Keeps an object's components, layer and active flag, and maps C++ types to the names components
 * are looked up by. Attaching takes ownership, fills in the type name and back pointer, then tells
 * the engine. Changing the active flag likewise ends in an engine refresh, which brings the
 * callbacks in line. Without an engine, both just store the state.
 */
#include "platform/core/GameObject.hpp"

#include <typeindex>
#include <unordered_map>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace platform {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    transform_.gameObject_ = this;
    transform_.typeName_ = "Transform";
    transform_.awoken_ = true;
}

GameObject::~GameObject() {
    // Every component is marked before the first is freed, so a component's destructor never meets
    // an unmarked sibling.
    for (auto& c : components_) c->markDestroyed();
    components_.clear();
    transform_.markDestroyed();
    markDestroyed();
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::warning("GameObject '" + name_ + "': layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    layer_ = layer;
}

void GameObject::setLayerRecursively(int layer) {
    setLayer(layer);
    for (Transform* c : transform_.children()) c->gameObject().setLayerRecursively(layer);
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Built before the flag changes, so the new content wakes with the object as if it had
    // always been there.
    if (active && deferredContent_ && engine_ && engine_->deferredContentBuilder)
        engine_->deferredContentBuilder(*this);
    activeSelf_ = active;
    if (engine_) engine_->refresh(*this);
}

namespace {
// Built on the first call, so a registration made during another file's static initialization
// still finds a live map.
std::unordered_map<std::type_index, std::string>& typeNames() {
    static std::unordered_map<std::type_index, std::string> names;
    return names;
}
}  // namespace

void registerTypeName(const std::type_info& type, const std::string& name) {
    typeNames()[std::type_index(type)] = name;
}

const std::string& typeNameOf(const std::type_info& type) {
    static const std::string none;
    auto it = typeNames().find(std::type_index(type));
    return it == typeNames().end() ? none : it->second;
}

Component& GameObject::attach(std::unique_ptr<Component> component, const std::type_info& type) {
    // A preset name is kept. If `type` is unregistered the name stays empty, and the overload
    // below retries with the dynamic type.
    if (component->typeName_.empty()) component->typeName_ = typeNameOf(type);
    return attach(std::move(component));
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    if (c.typeName_.empty()) c.typeName_ = typeNameOf(typeid(c));
    // Set before onAttach and componentAdded, so both can reach the owner. `c` stays valid as the
    // vector grows, since only the pointers move.
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    c.onAttach();
    if (engine_) engine_->componentAdded(c);
    return c;
}

Component* GameObject::getComponentByName(const std::string& typeName) const {
    if (typeName == "Transform") return const_cast<Transform*>(&transform_);
    for (auto& c : components_)
        if (!c->destroyQueued_ && c->typeName_ == typeName) return c.get();
    return nullptr;
}

}  // namespace platform
