#pragma once
// A tyre of an enemy car. Shot, it stops the car and plays the crash; a plain car's crash ends
// the chase, an escape car lets its criminal out to run, a gang car lets its gang out.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Animation;
class PathFollower;
}  // namespace platform

class SimpleVehicle;
class CharacterBehaviour;

class BurstTire : public platform::Behaviour {
public:
    using EnemyCarAccident = platform::Event<>;
    static inline EnemyCarAccident OnEnemyCarAccident;

    static constexpr const char* kDoorOpenClip = "CriminalCarDoorOpenAnim";
    static constexpr float kEscapeWait = 5.0f;
    static constexpr float kGangWait = 2.0f;

    platform::Ref<SimpleVehicle> simpleVehicleController;
    platform::Ref<platform::PathFollower> sMToBeStop;
    platform::Ref<platform::Animation> animation;
    std::string nameOfAnim;
    bool isGang = false;
    bool isCharacterEscaped = false;
    platform::Ref<platform::Animation> carDoorAnim;
    platform::Ref<CharacterBehaviour> enemyChar;
    platform::Ref<platform::GameObject> gang;

    static void describe(platform::TypeBuilder<BurstTire>& t);

    void HitTire();

private:
    platform::Routine followUp();
};
