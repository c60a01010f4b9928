#pragma once
// Called by animation events once the pause and level-end panels have animated in.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class AdsCallerAfterAnims : public platform::Behaviour {
public:
    static inline const std::string kRatedByUser = "RatedByUser";

    platform::Ref<platform::GameObject> rateUsDialog;
    platform::Ref<platform::GameObject> LevelComplete;

    static void describe(platform::TypeBuilder<AdsCallerAfterAnims>& t);
    void PauseAdCall();     // interstitial 3
    void CompFailAdCall();  // interstitial 2, then the rate prompt on every third completed level
};
