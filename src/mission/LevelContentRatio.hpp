#pragma once
// Scrolls a horizontal list of level cards so that the last playable card is in view.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/ScrollRect.hpp"

class LevelContentRatio : public platform::Behaviour {
public:
    platform::Ref<platform::ScrollRect> myscrollRect;
    std::vector<platform::Ref<platform::GameObject>> LevelCards;  // each carries a Button
    int currentValue = 0;
    bool adjustscreen = false;

    void start() override;

    // Index of the last card whose button is interactable, or -1 when none is.
    int lastInteractableCard() const;
    // currentValue / number of cards, plus 1 with adjustscreen; 0 (plus 1) with no cards.
    float scrollPosition() const;

    static void describe(platform::TypeBuilder<LevelContentRatio>& t);
};
