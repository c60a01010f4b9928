/*
 * Presses two buttons on a timer by feeding pointer events to the UI, then logs the outcome. One
 * coroutine does it all: it waits, presses the offered bonus day if there is one, waits again and
 * presses play. The press helper only puts the finger down, so the coroutine has to lift it at the
 * same point a frame later.
 */
#include "economy/EconomyProbe.hpp"

#include "economy/DailyBonus.hpp"
#include "economy/TimeManagement.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"

using namespace platform;

namespace Sniper {

namespace {
constexpr int kFinger = 7;
}

void EconomyProbe::describe(TypeBuilder<EconomyProbe>& t) {
    t.LS_FIELD(dailyBonus).LS_FIELD(playButton).LS_FIELD(bonusAfter).LS_FIELD(playAfter);
}

void EconomyProbe::start() { startRoutine(run()); }

// On success the caller owes a `pointerUp` at `at`; on false no event was sent and `at` is
// unchanged.
bool EconomyProbe::press(Button* button, Vec2& at) const {
    if (!button || !button->gameObject().activeInHierarchy()) return false;
    auto* rt = button->getComponent<RectTransform>();
    if (!rt) return false;
    const auto c = rt->worldCorners();
    // The midpoint of two opposite corners: (100, 40) and (300, 120) give (200, 80).
    at = Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    Engine::current().system<EventSystem>().pointerDown(kFinger, at);
    return true;
}

Routine EconomyProbe::run() {
    const float first = bonusAfter < playAfter ? bonusAfter : playAfter;
    co_await realSeconds(first);
    Vec2 at{0.0f};
    DailyBonus* bonus = dailyBonus.get();
    const int day = bonus ? bonus->offeredDay() : -1;
    // A missing bonus object and a day not on offer both arrive as -1, which must not reach the
    // array index below.
    if (day < 0) {
        Log::info("probe: no daily bonus on offer");
    } else if (press(bonus->dailyBonuses[static_cast<size_t>(day)].bonusButton.get(), at)) {
        co_await nextFrame();
        Engine::current().system<EventSystem>().pointerUp(kFinger, at);
        Log::info("probe: pressed daily bonus day " + std::to_string(day + 1));
    }
    // Both delays count from the start, so only the rest is waited: with 2 and 3 seconds, one
    // more.
    if (playAfter > first) co_await realSeconds(playAfter - first);
    if (press(playButton.get(), at)) {
        co_await nextFrame();
        Engine::current().system<EventSystem>().pointerUp(kFinger, at);
        // Gives the click a frame to take effect before the energy is read.
        co_await nextFrame();
        if (TimeManagement* tm = TimeManagement::instance.get())
            Log::info("probe: pressed play, energy " + std::to_string(tm->currentUserPower) + "/" +
                      std::to_string(tm->maxUserPower));
    }
}

}  // namespace Sniper
