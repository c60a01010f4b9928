#pragma once
// The zoom slider's touch area: relays drag begin and drag as static events with the engine's
// pointer event, for the slider controller.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/PointerEventData.hpp"

namespace TaviCustomeSlider {

class TouchesHandler : public platform::Behaviour, public platform::IBeginDragHandler, public platform::IDragHandler {
public:
    using TouchDelegate = platform::Event<const platform::PointerEventData&>;
    static inline TouchDelegate THonDragBegin;
    static inline TouchDelegate THonDrag;

    void OnBeginDrag(platform::PointerEventData& data);
    void OnDrag(platform::PointerEventData& data);

    void onBeginDrag(platform::PointerEventData& e) override { OnBeginDrag(e); }
    void onDrag(platform::PointerEventData& e) override { OnDrag(e); }

    static void describe(platform::TypeBuilder<TouchesHandler>& t);
};

}  // namespace TaviCustomeSlider
