/*
 * Runs on/off switches and the groups that make them exclusive. Clicks and both setters end in
 * Toggle::set, which joins the current group, applies the group's rule, stores the value, updates
 * the graphic, turns the others off and raises the event last. The group keeps references to its
 * members, and each toggle remembers the group it joined so that it can leave that one later.
 */
#include "platform/ui/Toggle.hpp"

#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/Graphic.hpp"

namespace platform {

void ToggleGroup::describe(TypeBuilder<ToggleGroup>& t) {
    t.LS_FIELD(allowSwitchOff).method("setAllTogglesOff", &ToggleGroup::setAllTogglesOff);
}

void ToggleGroup::registerToggle(Toggle& t) {
    for (auto& r : toggles_)
        if (r.get() == &t) return;
    toggles_.push_back(Ref<Toggle>(&t));
}

void ToggleGroup::unregisterToggle(Toggle& t) {
    // Also drops entries whose toggle no longer exists.
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

void ToggleGroup::notifyToggleOn(Toggle& on) {
    // Iterates over a copy because setIsOn runs event handlers, which may add or remove toggles.
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.get(); t && t != &on && t->isOn) t->setIsOn(false);
}

bool ToggleGroup::anyTogglesOn() const {
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn) return true;
    return false;
}

void ToggleGroup::setAllTogglesOff() {
    const bool keep = allowSwitchOff;
    // Lifts the keep-one-on rule for the loop; otherwise the last toggle would refuse to go off.
    allowSwitchOff = true;
    auto copy = toggles_;
    for (auto& r : copy)
        if (Toggle* t = r.get()) t->setIsOn(false);
    allowSwitchOff = keep;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn) out.push_back(t);
    return out;
}

void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.base<Selectable>()
        .LS_FIELD(isOn)
        .LS_FIELD(graphic)
        .LS_FIELD(group)
        .LS_FIELD(onValueChanged)
        .method("setIsOn", &Toggle::setIsOn)
        .method("setIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify);
}

void Toggle::setIsOn(bool on) { set(on, true); }
void Toggle::setIsOnWithoutNotify(bool on) { set(on, false); }

void Toggle::set(bool on, bool notify) {
    syncGroup();
    // No event for an unchanged value, but the graphic is refreshed, since it or isOn may have
    // been assigned directly.
    if (on == isOn) {
        showGraphic();
        return;
    }
    // In a group that must keep one on, the toggle that is on cannot be switched off directly.
    if (!on) {
        if (ToggleGroup* g = group.get();
            g && !g->allowSwitchOff && isActiveAndEnabled() && g->activeToggles().size() <= 1)
            return;
    }
    // Must be stored before the group is told: with two toggles on, the old one passes the check
    // above and can switch off.
    isOn = on;
    showGraphic();
    if (on)
        if (ToggleGroup* g = group.get()) g->notifyToggleOn(*this);
    // `notify` covers only this toggle's event; those switched off by the group still raise
    // theirs.
    if (notify) onValueChanged.invoke(isOn);
}

void Toggle::onPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    setIsOn(!isOn);
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn);
}

void Toggle::awake() {
    Selectable::awake();
    showGraphic();
}

// Catches a group or graphic assigned after the toggle was enabled.
void Toggle::start() {
    syncGroup();
    showGraphic();
}

void Toggle::syncGroup() {
    if (!isActiveAndEnabled() || group == registeredGroup_) return;
    if (ToggleGroup* old = registeredGroup_.get()) old->unregisterToggle(*this);
    // Recorded before notifyToggleOn runs handlers, so a nested call returns early. A toggle that
    // joins while on switches the others off.
    registeredGroup_ = group;
    if (ToggleGroup* g = group.get()) {
        g->registerToggle(*this);
        if (isOn) g->notifyToggleOn(*this);
    }
}

void Toggle::onEnable() {
    Selectable::onEnable();
    syncGroup();
    showGraphic();
}

// Leaves the group actually joined, which may differ from the field. Clearing the record lets
// onEnable join again; isOn is kept.
void Toggle::onDisable() {
    Selectable::onDisable();
    if (ToggleGroup* g = registeredGroup_.get()) g->unregisterToggle(*this);
    registeredGroup_ = nullptr;
}

void Toggle::onDestroy() {
    if (ToggleGroup* g = registeredGroup_.get()) g->unregisterToggle(*this);
    registeredGroup_ = nullptr;
}

}  // namespace platform
