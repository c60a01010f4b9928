/*
 * Pauses a walker's route for a timed handover: a coroutine waits, flips the briefcase's active
 * state, waits again and sends the walker on. exchange_ holds that coroutine and doubles as the
 * "in progress" flag, so both the normal end and an alert clear it.
 */
#include "setpieces/BreifcaseExchange.hpp"

#include "characters/CharacterBehaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void BreifcaseExchange::describe(TypeBuilder<BreifcaseExchange>& t) {
    t.LS_FIELD(characterBehav)
        .LS_FIELD(briefCase)
        .LS_FIELD(talkingTime)
        .method("StopForBriefcaseExchanging", &BreifcaseExchange::StopForBriefcaseExchanging);
}

void BreifcaseExchange::start() {
    // A CharacterBehaviour on the same object replaces the one set in the scene; without one, the
    // set reference stays.
    if (auto* cb = getComponent<CharacterBehaviour>()) characterBehav = cb;
}

void BreifcaseExchange::onEnable() {
    alertSub_ = CharacterBehaviour::OnCharacterAlert.subscribe([this](GameObject* c) { onCharacterAlert(c); });
}

void BreifcaseExchange::onDisable() { alertSub_ = {}; }

void BreifcaseExchange::StopForBriefcaseExchanging() {
    if (!characterBehav) start();
    CharacterBehaviour* cb = characterBehav.get();
    if (!cb || cb->isDead || cb->isAlerted) return;
    // A second stop restarts the wait; two coroutines side by side would flip the case twice.
    if (exchange_) stopRoutine(exchange_);
    if (PathFollower* path = cb->_spMove.get()) path->pause();
    const bool carrying = briefCase && briefCase->activeSelf();
    cb->playAnimation(carrying ? CharacterAnimEnum::Suitcase_idle : CharacterAnimEnum::unarmed_idle_01);
    exchange_ = startRoutine(exchange());
}

Routine BreifcaseExchange::exchange() {
    const float talk = talkingTime;
    co_await seconds(talk);
    // One flip serves both roles: a carried case disappears, a hidden one appears.
    if (GameObject* bc = briefCase.get()) bc->setActive(!bc->activeSelf());
    co_await seconds(kAfterSwapSeconds);
    exchange_ = {};
    resumeRoute();
}

void BreifcaseExchange::resumeRoute() {
    CharacterBehaviour* cb = characterBehav.get();
    if (!cb || cb->isDead) return;
    // The route resumes even for an alerted walker; only the walking animation is held back.
    if (PathFollower* path = cb->_spMove.get()) path->resume();
    // An alerted walker runs by its own script; only a calm one walks on with or without the case.
    if (cb->isAlerted) return;
    const bool carrying = briefCase && briefCase->activeSelf();
    cb->playAnimation(carrying ? CharacterAnimEnum::Suitcase_walk : CharacterAnimEnum::walking_inPlace);
}

void BreifcaseExchange::onCharacterAlert(GameObject*) {
    // Alerts outside a handover are ignored, so a route paused for another reason is not resumed
    // here.
    if (!exchange_) return;
    stopRoutine(exchange_);
    exchange_ = {};
    CharacterBehaviour* cb = characterBehav.get();
    if (!cb || cb->isDead) return;
    if (PathFollower* path = cb->_spMove.get()) path->resume();
}
