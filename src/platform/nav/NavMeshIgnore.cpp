/*
 * Gives a component an empty type description, with no fields or methods.
 */
#include "platform/nav/NavMeshIgnore.hpp"

#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void NavMeshIgnore::describe(TypeBuilder<NavMeshIgnore>&) {}

}  // namespace platform
