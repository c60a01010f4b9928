#include "platform/ui/ComponentKinds.hpp"

#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/RectTransform.hpp"

namespace platform {

uint8_t ComponentKinds::of(const Component& c) {
    // A handful of concrete types ever reach here: a short list of pointer compares beats hashing.
    struct Entry {
        const std::type_info* type;
        uint8_t kinds;
    };
    static std::vector<Entry> known;
    const std::type_info* t = &typeid(c);
    for (const Entry& e : known)
        if (e.type == t) return e.kinds;
    uint8_t k = 0;
    if (dynamic_cast<const RectTransform*>(&c)) k |= RectTransformKind;
    if (dynamic_cast<const Graphic*>(&c)) k |= GraphicKind;
    if (dynamic_cast<const CanvasGroup*>(&c)) k |= CanvasGroupKind;
    if (dynamic_cast<const Canvas*>(&c)) k |= CanvasKind;
    known.push_back({t, k});
    return k;
}

}  // namespace platform
