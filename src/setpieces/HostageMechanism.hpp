#pragma once
// A hostage held by an enemy, on the level's root object next to its LevelScript. The mission
// controller's outcome rules call it: a good enemy kill frees the hostage, a civilian death makes
// the hostage-taker aim.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class CharacterBehaviour;

class HostageMechanism : public platform::Behaviour {
public:
    platform::Ref<CharacterBehaviour> hostageCharacterBehaviour;
    platform::Ref<CharacterBehaviour> enemyCharacterBehaviour;

    // A good enemy kill: the hostage runs free and the hostage rules stop for this level.
    void AlertHostage();
    // A civilian was killed: a living hostage-taker takes aim.
    void AlertEnemy();
    // The hostage is there and not dead.
    bool hostageAlive() const;

    static void describe(platform::TypeBuilder<HostageMechanism>& t);
};
