#pragma once
// A surveillance drone flying its route towards the player. A hit stops it in the air; the
// damage lands right after (or when the finishing bullet arrives): if the drone survives it flies
// on, if not it blows up and falls. Reaching the player gives the player away.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

class Rotate;

class Drone : public platform::Behaviour {
public:
    using DroneCameraCaught = platform::Event<>;
    static inline DroneCameraCaught OnDroneCameraCaught;

    float damageAmt = 0.0f;

    static void describe(platform::TypeBuilder<Drone>& t);

    void OnBulletHit(float damage);
    void AfterSlowMotionBulletHit();
    void ReachedClose_Player();

private:
    void resumeFlight();
    // Rotors stopped by a hit, with the speed each had, to start them again if the drone flies on.
    std::vector<std::pair<platform::Ref<Rotate>, float>> stoppedRotors_;
    bool held_ = false;
};
