/*
 * Draws a clip index on enabling and plays that clip if there is an Animation.
 */
#include "characters/KilledAnimationDifferent.hpp"

#include <string>

#include "platform/anim/Animation.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"

using namespace platform;

void KilledAnimationDifferent::describe(TypeBuilder<KilledAnimationDifferent>& t) { t.LS_FIELD(randomNum); }

void KilledAnimationDifferent::onEnable() {
    // Used as an index, so the upper bound 5 must stay exclusive.
    randomNum = Random::range(0, static_cast<int>(kClips.size()));
    if (Animation* a = getComponent<Animation>()) a->play(std::string(kClips[static_cast<size_t>(randomNum)]));
}
