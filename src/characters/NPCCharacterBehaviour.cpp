/*
 * On the first alert, copies the two ranges set on this component over those of the AI; later
 * alerts change nothing.
 */
#include "characters/NPCCharacterBehaviour.hpp"

#include "characters/AI.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void NPCCharacterBehaviour::describe(TypeBuilder<NPCCharacterBehaviour>& t) {
    t.LS_FIELD(ShootRange).LS_FIELD(AttackRange).method("onAlert", &NPCCharacterBehaviour::onAlert);
}

void NPCCharacterBehaviour::start() {
    if (!npcAI) npcAI = Ref<AI>(getComponent<AI>());
}

void NPCCharacterBehaviour::onAlert() {
    if (isAlerted) return;
    // Set before the AI is looked up, so an alert that finds none is not tried again.
    isAlerted = true;
    // An alert may come before this component's first frame.
    if (!npcAI) npcAI = Ref<AI>(getComponent<AI>());
    if (AI* ai = npcAI.get()) {
        ai->shootRange = static_cast<float>(ShootRange);
        ai->attackRange = static_cast<float>(AttackRange);
    }
}
