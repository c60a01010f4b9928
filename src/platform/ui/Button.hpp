#pragma once
#include "platform/ui/Selectable.hpp"

namespace platform {

// A push button: onClick on a click (down and up on it), onDown and onUp as the pointer goes
// down and up on it (HUD buttons held to fire). A non-interactable button raises nothing.
class Button : public Selectable, public IPointerClickHandler {
public:
    SceneEvent<> onClick;
    SceneEvent<> onDown;
    SceneEvent<> onUp;

    static void describe(TypeBuilder<Button>& t);

    void onPointerClick(PointerEventData& e) override;
    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    // Clicks the button from code (bots, keyboard shortcuts), as a pointer would.
    void press();

private:
    int held_ = 0;  // presses that raised onDown and have not been released
};

}  // namespace platform
