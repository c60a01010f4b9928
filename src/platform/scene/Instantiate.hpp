#pragma once
// Making objects at run time: from a prefab asset, or as a copy of an object in the scene.
//
//   GameObject* shot = instantiate(*bulletPrefab, muzzle->position(), muzzle->rotation());
//   GameObject* twin = instantiate(guard, spawnPoint, Quat(1, 0, 0, 0), squad);
//
// The copy's root is named "<name>(Clone)". References inside the copied tree point to the
// copies; references to anything outside it keep pointing where they did. The new objects wake
// (awake, onEnable) before the call returns. Null, with the reason in the log, on failure.
#include <memory>
#include <type_traits>

#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Prefab.hpp"

namespace platform {

GameObject* instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
GameObject* instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr);
GameObject* instantiate(const std::shared_ptr<Prefab>& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

GameObject* instantiate(GameObject& original, Transform* parent = nullptr);
GameObject* instantiate(GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);

namespace detail {
// The component of `clone` that sits where `original` sits on its object.
Component* counterpart(const Component& original, GameObject* clone);
}  // namespace detail

// Copies the object a component sits on and returns the matching component of the copy.
template <class T>
requires std::is_base_of_v<Component, T> T* instantiate(T& original, Transform* parent = nullptr) {
    GameObject* g = instantiate(original.gameObject(), parent);
    return dynamic_cast<T*>(detail::counterpart(original, g));
}
template <class T>
requires std::is_base_of_v<Component, T> T* instantiate(T& original, const Vec3& position, const Quat& rotation,
                                                        Transform* parent = nullptr) {
    GameObject* g = instantiate(original.gameObject(), position, rotation, parent);
    return dynamic_cast<T*>(detail::counterpart(original, g));
}

}  // namespace platform
