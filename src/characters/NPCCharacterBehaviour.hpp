#pragma once
// The level alert as an AI enemy takes it: its shoot and attack ranges grow to the values given.
#include "characters/CommonCharacterBehaviour.hpp"

class AI;

class NPCCharacterBehaviour : public CommonCharacterBehaviour {
public:
    int ShootRange = 0;
    int AttackRange = 0;
    bool isAlerted = false;
    platform::Ref<AI> npcAI;

    void onAlert() override;
    void start() override;

    static void describe(platform::TypeBuilder<NPCCharacterBehaviour>& t);
};
