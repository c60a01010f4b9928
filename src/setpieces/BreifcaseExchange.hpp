#pragma once
// A walker who stops on a waypoint of its route to hand over (or take) a briefcase, then walks
// on. Any alert in the level cuts the handover short: the walker resumes its route at once.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

class CharacterBehaviour;

class BreifcaseExchange : public platform::Behaviour {
public:
    static constexpr float kAfterSwapSeconds = 2.0f;

    platform::Ref<CharacterBehaviour> characterBehav;  // taken from the same object at start
    platform::Ref<platform::GameObject> briefCase;
    float talkingTime = 10.0f;

    // Bound to a waypoint of the walker's route.
    void StopForBriefcaseExchanging();
    bool exchanging() const { return static_cast<bool>(exchange_); }

    void start() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(platform::TypeBuilder<BreifcaseExchange>& t);

private:
    platform::Routine exchange();
    void onCharacterAlert(platform::GameObject* character);
    void resumeRoute();

    platform::RoutineHandle exchange_;
    platform::Subscription alertSub_;
};
