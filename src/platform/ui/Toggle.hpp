#pragma once
#include "platform/ui/Selectable.hpp"

namespace platform {

class Toggle;

// Keeps at most one toggle of the group on (exactly one unless allowSwitchOff).
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    static void describe(TypeBuilder<ToggleGroup>& t);

    void registerToggle(Toggle& t);
    void unregisterToggle(Toggle& t);
    // Switches the other toggles of the group off.
    void notifyToggleOn(Toggle& t);
    bool anyTogglesOn() const;
    void setAllTogglesOff();
    std::vector<Toggle*> activeToggles() const;

private:
    std::vector<Ref<Toggle>> toggles_;
};

// An on/off switch. A click flips it; the graphic is shown only while it is on. onValueChanged
// gets the new value after every change (not when it is set to what it already was).
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn = false;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    SceneEvent<bool> onValueChanged;

    static void describe(TypeBuilder<Toggle>& t);

    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    void onPointerClick(PointerEventData& e) override;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void set(bool on, bool notify);
    void showGraphic();
    // Joins the group the field names now (it may be set after the toggle woke).
    void syncGroup();
    Ref<ToggleGroup> registeredGroup_;
};

}  // namespace platform
