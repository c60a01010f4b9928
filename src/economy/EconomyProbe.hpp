#pragma once
// A stand-in for the player in the economy's test scenes: it presses the day button the daily
// bonus offers and the scene's play button through the UI's pointer events, as a finger would,
// and logs what it saw. Headless runs of those scenes show energy and the bonus across days.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Button;
}

namespace Sniper {

class DailyBonus;

class EconomyProbe : public platform::Behaviour {
public:
    platform::Ref<DailyBonus> dailyBonus;
    platform::Ref<platform::Button> playButton;
    float bonusAfter = 2.0f;  // real seconds after start: the offer comes 1 s in
    float playAfter = 3.0f;   // real seconds after start

    static void describe(platform::TypeBuilder<EconomyProbe>& t);
    void start() override;

private:
    platform::Routine run();
    bool press(platform::Button* button, platform::Vec2& at) const;
};

}  // namespace Sniper
