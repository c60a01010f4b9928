/*
 * HitTire stops the route, plays the crash clip and turns off the car's colliders, then either
 * raises the accident event at once or leaves the rest to the delayed followUp. References that
 * are unset are skipped.
 */
#include "setpieces/BurstTire.hpp"

#include "characters/CharacterBehaviour.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "setpieces/SimpleVehicle.hpp"

using namespace platform;

void BurstTire::describe(TypeBuilder<BurstTire>& t) {
    t.LS_FIELD(simpleVehicleController)
        .LS_FIELD(sMToBeStop)
        .LS_FIELD(animation)
        .LS_FIELD(nameOfAnim)
        .LS_FIELD(isGang)
        .LS_FIELD(isCharacterEscaped)
        .LS_FIELD(carDoorAnim)
        .LS_FIELD(enemyChar)
        .LS_FIELD(gang)
        .method("HitTire", &BurstTire::HitTire);
}

void BurstTire::HitTire() {
    if (PathFollower* route = sMToBeStop.get()) route->stop();
    if (Animation* a = animation.get()) a->play(nameOfAnim);
    if (SimpleVehicle* car = simpleVehicleController.get()) car->TurnOffColliders();
    // Escape and gang cars return before the accident event, so it is raised for plain cars only.
    if (isCharacterEscaped || isGang) {
        startRoutine(followUp());
        return;
    }
    if (OnEnemyCarAccident.hasSubscribers()) OnEnemyCarAccident.raise();
}

Routine BurstTire::followUp() {
    // Tested first, so an escape wins when both flags are set.
    if (isCharacterEscaped) {
        co_await seconds(kEscapeWait);
        if (Animation* door = carDoorAnim.get()) door->play(kDoorOpenClip);
        if (CharacterBehaviour* who = enemyChar.get()) who->onAlert();
        co_return;
    }
    co_await seconds(kGangWait);
    // The enemy is hidden just before the gang appears in its place.
    if (CharacterBehaviour* who = enemyChar.get()) who->gameObject().setActive(false);
    if (GameObject* g = gang.get()) g->setActive(true);
}
