// A hostage level: the outcome rules free the hostage on a good kill and make the taker aim when
// a civilian dies.
#include "RulesTest_Support.hpp"
#include "characters/CharacterDamage.hpp"
#include "setpieces/HostageMechanism.hpp"

using namespace platform;
using namespace rulestest;
using Hint = GamePlayManager::LevelFailHintEnum;
using Kind = CharacterTypeEnum;

namespace {

struct HostageTest : RulesFixture {
    HostageMechanism* mechanism = nullptr;
    CharacterBehaviour* hostage = nullptr;
    CharacterBehaviour* taker = nullptr;

    void buildHostageLevel(int killTarget) {
        // The mechanism is added inside configure, while the level is still inactive, so it is
        // there when the level opens. People come after build because person needs the level and
        // the controller.
        build(killTarget, [&](LevelScript& l) {
            l.isHostageLevel = true;
            mechanism = &l.gameObject().addComponent<HostageMechanism>();
        });
        hostage = &person("Hostage", Kind::CIVILIANFEMALE);
        taker = &person("Taker", Kind::ENEMY);
        mechanism->hostageCharacterBehaviour = Ref<CharacterBehaviour>(hostage);
        mechanism->enemyCharacterBehaviour = Ref<CharacterBehaviour>(taker);
    }
};

TEST_F(HostageTest, AGoodKillFreesTheHostageAndEndsTheHostageRules) {
    // A target of 2 keeps the level open after the taker's death, so the second kill can be judged
    // under the ordinary rules.
    buildHostageLevel(2);
    kill(*taker);
    EXPECT_TRUE(hostage->isAlerted) << "the hostage runs free";
    EXPECT_FALSE(level->isHostageLevel);
    EXPECT_EQ(level->killCount, 1);
    // With the hostage rules off, an AI enemy's death is an ordinary kill, not "rescue first".
    CharacterDamage::OnCharacterDied.raise();
    EXPECT_EQ(level->killCount, 2);
    // The result screen opens after a delay, and 5.5 s is enough to pass it.
    runFor(5.5);
    EXPECT_TRUE(complete->activeSelf());
    EXPECT_FALSE(failed->activeSelf());
}

TEST_F(HostageTest, ADeadHostageIsNotAlertedAndTheLevelStaysAHostageLevel) {
    buildHostageLevel(2);
    // The flag is set directly, so no death event reaches the controller and no civilian-death
    // rule runs.
    hostage->isDead = true;
    kill(*taker);
    EXPECT_FALSE(hostage->isAlerted);
    EXPECT_TRUE(level->isHostageLevel);
}

TEST_F(HostageTest, ACivilianDeathMakesTheTakerAim) {
    buildHostageLevel(1);
    CharacterBehaviour& passer = person("Passer", Kind::CIVILIANMALE);
    kill(passer);
    EXPECT_EQ(taker->_currentAnimstate, CharacterAnimEnum::Shoot);
    EXPECT_EQ(hint->text, SingleSceneTemplate::Constants::LevelFailHintTexts(Hint::INNOCENTKILL));
}

TEST_F(HostageTest, ADeadTakerDoesNotAim) {
    buildHostageLevel(1);
    taker->isDead = true;
    // The hostage is a civilian too, so her death takes the same path as the passer's. A taker
    // already marked dead must stay out of it.
    kill(*hostage);
    EXPECT_NE(taker->_currentAnimstate, CharacterAnimEnum::Shoot);
}

TEST_F(HostageTest, AnAIKillWhileTheHostageLivesFailsWithRescueFirst) {
    // One kill would meet this target, so the failure shows that the hostage rule comes before the
    // kill count.
    buildHostageLevel(1);
    CharacterDamage::OnCharacterDied.raise();
    runFor(5.5);
    EXPECT_TRUE(failed->activeSelf());
    EXPECT_EQ(hint->text, SingleSceneTemplate::Constants::LevelFailHintTexts(Hint::RESCUE_HOSTAGE_FIRST));
}

}  // namespace
