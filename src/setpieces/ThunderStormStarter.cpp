/*
 * Runs an endless routine that sends strike orders round by round, and answers each order with a
 * flash of light. The starter walks its object list and calls SetNextStrikeTimer on the
 * LightningStrike components it finds. Each of those starts its own routine, so the objects flash
 * at separate random moments.
 */
#include "setpieces/ThunderStormStarter.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/render/Light.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"

using namespace platform;

void ThunderStormStarter::describe(TypeBuilder<ThunderStormStarter>& t) { t.LS_FIELD(thunderStormObjects); }

void ThunderStormStarter::start() { startRoutine(storm()); }

Routine ThunderStormStarter::storm() {
    co_await seconds(kFirstStrikeSeconds);
    while (true) {
        orderStrike();
        co_await seconds(kStrikePeriodSeconds);
    }
}

void ThunderStormStarter::orderStrike() {
    // Counts rounds, not objects: a round over three objects adds 1.
    ++strikes_;
    for (const auto& ref : thunderStormObjects) {
        GameObject* o = ref.get();
        if (!o) continue;
        // A message to the object: every component that answers it gets it.
        for (auto& c : o->components())
            if (auto* ls = dynamic_cast<LightningStrike*>(c.get())) ls->SetNextStrikeTimer();
    }
}

void LightningStrike::describe(TypeBuilder<LightningStrike>& t) {
    t.LS_FIELD(maxDelay)
        .LS_FIELD(flashSeconds)
        .LS_FIELD(flashIntensity)
        .method("SetNextStrikeTimer", &LightningStrike::SetNextStrikeTimer);
}

void LightningStrike::SetNextStrikeTimer() {
    if (gameObject().activeInHierarchy()) startRoutine(strike());
}

Routine LightningStrike::strike() {
    // A maxDelay of zero or below gives a wait of 0, so the range is never reversed.
    const float wait = Random::range(0.0f, maxDelay > 0.0f ? maxDelay : 0.0f);
    co_await seconds(wait);
    Light* light = getComponent<Light>();
    // Read just before the flash so it can be put back. With the defaults a strike ends at most
    // 3.0 + 0.15 s after its order, ahead of the next round at 10 s.
    const float before = light ? light->intensity : 0.0f;
    ++flashes_;
    if (light) light->intensity = flashIntensity;
    const float flash = flashSeconds;
    co_await seconds(flash);
    if (light) light->intensity = before;
}
