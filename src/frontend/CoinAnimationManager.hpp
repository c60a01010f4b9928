#pragma once
// Flying coins on the menu header: when coins are paid, copies of a coin picture fly from where
// the player touched to the coin counter and vanish there. The coins themselves are stored by the
// economy before any coin takes off; the flight only moves pictures, and the counter ends on the
// stored balance whatever the flights do.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Canvas;
}

class CoinAnimationManager : public platform::Behaviour {
public:
    static inline platform::Ref<CoinAnimationManager> instance;

    platform::Ref<platform::Canvas> canvas;
    platform::Ref<platform::GameObject> coin;  // the template, kept hidden in the scene
    platform::Vec2 finalPos{0.0f, 0.0f};       // where the coins land, in this transform's space
    float flightSeconds = 1.0f;

    static void describe(platform::TypeBuilder<CoinAnimationManager>& t);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Spawns one coin at the current touch (or pointer) position, or at `pos` (screen pixels)
    // when nothing touches the screen, and sends it on its way.
    void SpawnCoins(platform::Vec3 pos);
    void MoveCoins(platform::GameObject& obj);

    // Coins still in the air.
    int inFlight() const { return inFlight_; }

private:
    platform::Subscription paid_;
    int inFlight_ = 0;
    void onCoinsPaid(int amount);
};

// The close button of the coin dialog.
class CoinScript : public platform::Behaviour {
public:
    static void describe(platform::TypeBuilder<CoinScript>& t);
    void CrossButtonClicked();
};
