#pragma once
// What a component header needs to describe itself to the registry: the builder's declaration and
// scene events. The definitions (Registry.hpp) are needed only where describe() is written.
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
