#pragma once
#include "platform/core/Component.hpp"

namespace platform {

template <class T>
class TypeBuilder;

// Keeps the colliders of its object and everything below it out of navigation mesh builds
// (props that move later, doors, pickups).
class NavMeshIgnore : public Component {
public:
    static void describe(TypeBuilder<NavMeshIgnore>& t);
};

}  // namespace platform
