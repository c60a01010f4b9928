#pragma once
// The briefing shown before a mission: the objective and the coin reward. Its start button goes
// to the mission controller through onOBJbuttonclick.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/Text.hpp"

class ObjectiveScreen : public platform::Behaviour {
public:
    platform::Ref<platform::Text> objectiveText;
    platform::Ref<platform::Text> coinsText;
    platform::Ref<platform::GameObject> cutscene1;

    static inline platform::Event<platform::GameObject*> onOBJbuttonclick;

    void buttonClick(platform::GameObject* button);

    void onEnable() override;

    static void describe(platform::TypeBuilder<ObjectiveScreen>& t);
};
