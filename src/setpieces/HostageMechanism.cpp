/*
 * Passes mission outcomes on to the hostage and the hostage-taker. Each is checked for being set
 * and alive first, so a call that comes too late does nothing.
 */
#include "setpieces/HostageMechanism.hpp"

#include "characters/CharacterBehaviour.hpp"
#include "mission/LevelScript.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void HostageMechanism::describe(TypeBuilder<HostageMechanism>& t) {
    t.LS_FIELD(hostageCharacterBehaviour)
        .LS_FIELD(enemyCharacterBehaviour)
        .method("AlertHostage", &HostageMechanism::AlertHostage)
        .method("AlertEnemy", &HostageMechanism::AlertEnemy);
}

bool HostageMechanism::hostageAlive() const {
    const CharacterBehaviour* h = hostageCharacterBehaviour.get();
    return h && !h->isDead;
}

void HostageMechanism::AlertHostage() {
    CharacterBehaviour* h = hostageCharacterBehaviour.get();
    if (!h || h->isDead) return;
    h->onAlert();
    // Reached only after a living hostage was alerted; with the hostage dead or unset the flag
    // keeps its value.
    if (auto* level = getComponent<LevelScript>()) level->isHostageLevel = false;
}

void HostageMechanism::AlertEnemy() {
    CharacterBehaviour* e = enemyCharacterBehaviour.get();
    if (e && !e->isDead) e->playAnimation(CharacterAnimEnum::Shoot);
}
