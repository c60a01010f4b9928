#pragma once
// The look area of the HUD: relays the drags it receives as static events with the finger's
// screen position. One finger steers at a time; a second finger dragging on the area while the
// first is down is ignored, so two thumbs never fight over the view.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/PointerEventData.hpp"

class ZebFPSTouchesHandler : public platform::Behaviour,
                             public platform::IBeginDragHandler,
                             public platform::IDragHandler,
                             public platform::IEndDragHandler {
public:
    using TouchDelegate = platform::Event<platform::Vec2>;
    static inline TouchDelegate onTouchBeginEvent;
    static inline TouchDelegate onTouchMovEvent;
    static inline TouchDelegate onTouchEndEvent;

    void OnBeginDrag(platform::PointerEventData& data);
    void OnDrag(platform::PointerEventData& data);
    void OnEndDrag(platform::PointerEventData& data);

    void onBeginDrag(platform::PointerEventData& e) override { OnBeginDrag(e); }
    void onDrag(platform::PointerEventData& e) override { OnDrag(e); }
    void onEndDrag(platform::PointerEventData& e) override { OnEndDrag(e); }
    void onDisable() override;

    // The pointer steering now, or -1000 when none.
    int steeringPointer() const { return pointer_; }

    static void describe(platform::TypeBuilder<ZebFPSTouchesHandler>& t);

private:
    static constexpr int kNone = -1000;
    int pointer_ = kNone;
};
