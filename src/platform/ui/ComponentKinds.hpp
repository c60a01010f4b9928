#pragma once
// What UI role a component plays, found once per concrete type: the layout and raycast passes
// walk every UI object every frame and cannot afford a chain of dynamic_casts per component.
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.hpp"

namespace platform {

struct ComponentKinds {
    enum : uint8_t { RectTransformKind = 1, GraphicKind = 2, CanvasGroupKind = 4, CanvasKind = 8 };
    static uint8_t of(const Component& c);
};

}  // namespace platform
