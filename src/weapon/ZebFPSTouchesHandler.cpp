#include "weapon/ZebFPSTouchesHandler.hpp"

#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void ZebFPSTouchesHandler::describe(TypeBuilder<ZebFPSTouchesHandler>&) {}

void ZebFPSTouchesHandler::OnBeginDrag(PointerEventData& data) {
    if (pointer_ != kNone && pointer_ != data.pointerId) return;
    pointer_ = data.pointerId;
    if (onTouchBeginEvent.hasSubscribers()) onTouchBeginEvent.raise(data.position);
}

void ZebFPSTouchesHandler::OnDrag(PointerEventData& data) {
    if (data.pointerId != pointer_) return;
    if (onTouchMovEvent.hasSubscribers()) onTouchMovEvent.raise(data.position);
}

void ZebFPSTouchesHandler::OnEndDrag(PointerEventData& data) {
    if (data.pointerId != pointer_) return;
    pointer_ = kNone;
    if (onTouchEndEvent.hasSubscribers()) onTouchEndEvent.raise(data.position);
}

void ZebFPSTouchesHandler::onDisable() {
    // A drag cut short by hiding the pad (a tutorial step, the pause screen) must not leave the
    // next finger locked out.
    pointer_ = kNone;
}
