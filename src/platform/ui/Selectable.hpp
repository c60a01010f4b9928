#pragma once
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/PointerEventData.hpp"

namespace platform {

class Graphic;

enum class Transition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

const std::vector<std::pair<const char*, Transition>>& enumNames(Transition);

// The tints of a selectable's states, multiplied into its target graphic's colour.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // seconds of real time; 0 switches at once

    static void describe(TypeBuilder<ColorBlock>& t);
};

// Base of the UI controls: the interactable switch and the colour transition on the target graphic.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    static void describe(TypeBuilder<Selectable>& t);

    // interactable, and no canvas group above says otherwise.
    bool isInteractable() const;
    void setInteractable(bool on) { interactable = on; }
    SelectionState currentState() const;
    bool isPressed() const { return pressCount_ > 0; }

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerEnter(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

protected:
    // Applies the tint of the current state (instantly when `instant`).
    void applyTransition(bool instant);

private:
    int pressCount_ = 0;  // pointers holding this control down
    int hoverCount_ = 0;
    Color from_ = Color::white();
    Color to_ = Color::white();
    float fadeElapsed_ = 0.0f;
    float fadeLength_ = 0.0f;
    SelectionState lastState_ = SelectionState::Normal;
};

}  // namespace platform
