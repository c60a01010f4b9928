/*
 * Scrolls the card list once, at start: the last interactable card becomes currentValue, which
 * scrollPosition turns into a fraction of the list.
 */
#include "mission/LevelContentRatio.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/Button.hpp"

int LevelContentRatio::lastInteractableCard() const {
    int last = -1;
    for (size_t i = 0; i < LevelCards.size(); ++i) {
        platform::GameObject* card = LevelCards[i].get();
        if (!card) continue;
        auto* button = card->getComponent<platform::Button>();
        // A button on the card itself wins; otherwise its children are searched, inactive ones
        // included.
        if (!button) button = card->getComponentInChildren<platform::Button>(true);
        if (button && button->interactable) last = static_cast<int>(i);
    }
    return last;
}

float LevelContentRatio::scrollPosition() const {
    const float extra = adjustscreen ? 1.0f : 0.0f;
    if (LevelCards.empty()) return extra;
    // Card 4 of 10 gives 0.4, or 1.4 with adjustscreen.
    return static_cast<float>(currentValue) / static_cast<float>(LevelCards.size()) + extra;
}

void LevelContentRatio::start() {
    const int last = lastInteractableCard();
    // With no interactable card, the currentValue set in the scene decides the position.
    if (last >= 0) currentValue = last;
    if (myscrollRect) myscrollRect->setHorizontalNormalizedPosition(scrollPosition());
}

void LevelContentRatio::describe(platform::TypeBuilder<LevelContentRatio>& t) {
    t.LS_FIELD(myscrollRect).LS_FIELD(LevelCards).LS_FIELD(currentValue).LS_FIELD(adjustscreen);
}
