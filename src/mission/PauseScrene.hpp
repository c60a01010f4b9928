#pragma once
// The pause screen: shows the mission's objective and hands its buttons to the mission
// controller, which tells them apart by tag.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/Text.hpp"

class PauseScrene : public platform::Behaviour {
public:
    platform::Ref<platform::Text> pauseText;
    platform::Ref<platform::Text> gpText;

    static inline platform::Event<platform::GameObject*> onPausebuttonclick;

    void buttonClick(platform::GameObject* button);

    void onEnable() override;
    void onDisable() override;

    static void describe(platform::TypeBuilder<PauseScrene>& t);
};
