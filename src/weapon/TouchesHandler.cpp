/*
 * Passes the drag callbacks of the slider's touch area on to static events, raising each one only
 * while it has subscribers.
 */
#include "weapon/TouchesHandler.hpp"

#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

namespace TaviCustomeSlider {

void TouchesHandler::describe(TypeBuilder<TouchesHandler>&) {}

void TouchesHandler::OnBeginDrag(PointerEventData& data) {
    if (THonDragBegin.hasSubscribers()) THonDragBegin.raise(data);
}

void TouchesHandler::OnDrag(PointerEventData& data) {
    if (THonDrag.hasSubscribers()) THonDrag.raise(data);
}

}  // namespace TaviCustomeSlider
