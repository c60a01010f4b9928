#pragma once
// What a component header needs to describe itself to the registry: the builder's declaration and
// scene events. The builder itself (TypeBuilder.hpp) is needed only where describe() is written,
// the registry (Registry.hpp) only where types are registered or looked up.
//
//   class Rifle : public Component {
//   public:
//       static void describe(TypeBuilder<Rifle>& t);
//       SceneEvent<> onEmpty;
//   };
#include "platform/core/GameObject.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Arg.hpp"
#include "platform/scene/SceneEvent.hpp"

namespace platform {

template <class T>
class TypeBuilder;
class Registry;

}  // namespace platform
