#pragma once
// Keeps a storm going: from a short while after the start and then at a fixed period it tells
// every storm object to schedule its next lightning strike ("SetNextStrikeTimer").
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class ThunderStormStarter : public platform::Behaviour {
public:
    static constexpr float kFirstStrikeSeconds = 2.0f;
    static constexpr float kStrikePeriodSeconds = 10.0f;

    std::vector<platform::Ref<platform::GameObject>> thunderStormObjects;

    // Messages sent so far.
    int strikesOrdered() const { return strikes_; }

    void start() override;

    static void describe(platform::TypeBuilder<ThunderStormStarter>& t);

private:
    platform::Routine storm();
    void orderStrike();
    int strikes_ = 0;
};

// The storm effect on a storm object: on "SetNextStrikeTimer" it waits a random moment, then
// lights its light brightly for a flash.
class LightningStrike : public platform::Behaviour {
public:
    float maxDelay = 3.0f;       // the strike comes within this many seconds of the order
    float flashSeconds = 0.15f;  // how long the sky stays lit
    float flashIntensity = 3.0f;

    void SetNextStrikeTimer();
    int flashes() const { return flashes_; }

    static void describe(platform::TypeBuilder<LightningStrike>& t);

private:
    platform::Routine strike();
    int flashes_ = 0;
};
