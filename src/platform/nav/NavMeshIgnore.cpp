#include "platform/nav/NavMeshIgnore.hpp"

#include "platform/scene/Registry.hpp"

namespace platform {

void NavMeshIgnore::describe(TypeBuilder<NavMeshIgnore>&) {}

}  // namespace platform
