/*
 * Builds characters from the real content and checks what their scripts and the shooting code rely
 * on: layers, tags, colliders, clips, sounds and event bindings. A test takes an object by content
 * name, or from inline JSON that lays overrides and components over a prefab. Several tests then
 * act on the object with damage, rays or simulated seconds, so that wiring kept in data is proven
 * by its effect. The builders return null after recording a failure, which is why the result is
 * asserted before it is used.
 */
#include <string>
#include <vector>

#include "CharacterTest_Support.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/KilledAnimationDifferent.hpp"
#include "characters/LocationDamageModified.hpp"
#include "characters/NPCAttack.hpp"
#include "characters/RemoveBody.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/SphereCollider.hpp"

using namespace platform;

namespace {

// Child names from below the prefab root, as Transform::find takes them. Renaming a bone in the
// content breaks the lookups here, including the cap found by appending to this path.
constexpr const char* kHead = "Hips/Spine/Chest/Neck/Head";

struct PrefabTest : peopletest::PeopleFixture {};

struct PersonCase {
    const char* prefab;
    CharacterTypeEnum type;
};

TEST_F(PrefabTest, EveryPersonLoadsReadyToBeShot) {
    const PersonCase cases[] = {{"prefabs/characters/CivilianWoman", CharacterTypeEnum::CIVILIANFEMALE},
                                {"prefabs/characters/CivilianMan", CharacterTypeEnum::CIVILIANMALE},
                                {"prefabs/characters/PoliceOfficer", CharacterTypeEnum::POLICE},
                                {"prefabs/characters/Enemy", CharacterTypeEnum::ENEMY}};
    for (const PersonCase& c : cases) {
        SCOPED_TRACE(c.prefab);
        GameObject* g = buildContent(c.prefab);
        ASSERT_NE(g, nullptr);
        auto* cb = g->getComponent<CharacterBehaviour>();
        auto* damage = g->getComponent<ScriptedCharacterDamage>();
        auto* anim = g->getComponent<Animation>();
        ASSERT_TRUE(cb && damage && anim);
        EXPECT_EQ(cb->type, c.type);
        EXPECT_EQ(g->layer(), 15);

        Transform* head = g->transform().find(kHead);
        ASSERT_NE(head, nullptr);
        // The tag marks the collider as the head, and the layer matches the root's so that a ray
        // masked to layer 15 can meet it as well.
        EXPECT_EQ(head->gameObject().tag(), "Head");
        EXPECT_EQ(head->gameObject().layer(), 15);
        auto* sphere = head->gameObject().getComponent<SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        EXPECT_NEAR(sphere->radius(), 0.12f, 0.02f);

        // Every state the script can ask for has its clip.
        std::vector<CharacterAnimEnum> used = {cb->startAnimState, cb->_alertAnimState, cb->_runAnimState,
                                               cb->_walkAnimState};
        // The whole death list joins the single states, so one missing clip among several deaths
        // is caught.
        used.insert(used.end(), cb->_deathAnimState.begin(), cb->_deathAnimState.end());
        EXPECT_FALSE(cb->_deathAnimState.empty());
        for (CharacterAnimEnum s : used) EXPECT_NE(anim->state(std::string(animName(s))), nullptr) << animName(s);

        // The death is wired from the damage to the script.
        damage->ApplyDamage(200);
        // The hit went to the damage component but the flag belongs to the behaviour, so it turns
        // true through the prefab's binding, within the same call and with no frame run.
        EXPECT_TRUE(cb->isDead);
        // Removed at once, so that two people never stand in the engine together.
        engine->destroyImmediate(*g);
    }
}

TEST_F(PrefabTest, AShotAtHeadHeightFindsTheHeadAndLowerFindsTheBody) {
    GameObject* g = buildContent("prefabs/characters/CivilianMan");
    ASSERT_NE(g, nullptr);
    g->transform().setPosition(Vec3(0, 0, 10));
    // One step lets the engine take up the new position before rays are cast at it.
    engine->run(1);
    auto* damage = g->getComponent<ScriptedCharacterDamage>();
    struct Case {
        float height;
        bool head;
    };
    // The person stands at y = 0, so 1.62 must meet the head sphere while 1.0 and 0.4 must meet
    // the body.
    for (const Case c : {Case{1.62f, true}, Case{1.0f, false}, Case{0.4f, false}}) {
        SCOPED_TRACE(c.height);
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(Vec3(0, c.height, 0), Vec3(0, 0, 1), hit, 50.0f, LayerMask::of({15})));
        ASSERT_TRUE(hit.collider);
        // The collider may sit on a child such as the head, while the damage component is on the
        // root, so the search goes up through the parents.
        EXPECT_EQ(hit.collider->gameObject().getComponentInParent<ScriptedCharacterDamage>(), damage);
        EXPECT_EQ(damage->isHeadshot(*hit.collider), c.head);
    }
}

TEST_F(PrefabTest, TargetOutfitsAreSwitchedOnPerInstance) {
    GameObject* g = buildText("Target", R"({
      "prefab": "prefabs/characters/CivilianMan", "name": "Target",
      "overrides": {
        "Hips/Spine/Chest/RedJacket": {"active": true},
        "Hips/Spine/Chest/UpperArm.R/ForeArm.R/Hand.R/Briefcase": {"active": true}
      }})");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->transform().find("Hips/Spine/Chest/RedJacket")->gameObject().activeSelf());
    EXPECT_TRUE(
        g->transform().find("Hips/Spine/Chest/UpperArm.R/ForeArm.R/Hand.R/Briefcase")->gameObject().activeSelf());
    // An outfit part that the overrides don't name must keep the prefab's inactive state.
    EXPECT_FALSE(g->transform().find(std::string(kHead) + "/WhiteCap")->gameObject().activeSelf());

    // Built after the target, so an override that leaked into the shared prefab would show up
    // here.
    GameObject* plain = buildContent("prefabs/characters/CivilianMan");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->transform().find("Hips/Spine/Chest/RedJacket")->gameObject().activeSelf());
}

TEST_F(PrefabTest, AWalkerReachingItsEscapePointReportsTheEscape) {
    std::vector<std::string> escaped;
    // The callback writes into the vector, which is declared first and therefore outlives the
    // subscription.
    Subscription sub = CharacterBehaviour::OnCharacterEscaped.subscribe(
        [&](GameObject* g) { escaped.push_back(g ? g->name() : "null"); });
    GameObject* street = buildText("Street", R"({
      "name": "Street",
      "children": [
        {"name": "Route", "components": [{"type": "WaypointPath", "points": [[0, 0, 0], [0, 0, 3], [2, 0, 3]]}]},
        {"prefab": "prefabs/characters/CivilianWoman", "name": "Walker",
         "components": [
           {"type": "CharacterBehaviour", "timeBeforeWalk": 1},
           {"type": "PathFollower", "path": "./Route", "speed": 2,
            "onPathEnd": [{"target": "./Walker#CharacterBehaviour", "method": "characterEscaped"}]}]}
      ]})");
    ASSERT_NE(street, nullptr);
    auto* walker = street->transform().find("Walker")->gameObject().getComponent<CharacterBehaviour>();
    walker->startCharacterBehaviour();
    // The walk starts after 1 s, so at 1.5 s the walker is half a second into a route of 3 + 2 = 5
    // units. The next run takes the clock to 6.5 s, by when the path end must have called
    // characterEscaped through its binding.
    runFor(1.5);
    EXPECT_TRUE(walker->isWalking);
    EXPECT_TRUE(escaped.empty());
    runFor(5.0);
    EXPECT_EQ(escaped, std::vector<std::string>{"Walker"});
    EXPECT_TRUE(walker->getComponent<PathFollower>()->finished());
}

TEST_F(PrefabTest, TheCorpseFallsWithOneOfItsFiveDeaths) {
    GameObject* g = buildContent("prefabs/characters/EnemyCorpse");
    ASSERT_NE(g, nullptr);
    auto* pick = g->getComponent<KilledAnimationDifferent>();
    ASSERT_NE(pick, nullptr);
    // The number indexes kClips below, so a value out of range has to end the test here.
    ASSERT_GE(pick->randomNum, 0);
    ASSERT_LT(pick->randomNum, 5);
    EXPECT_TRUE(g->getComponent<Animation>()->isPlaying(
        std::string(KilledAnimationDifferent::kClips[static_cast<size_t>(pick->randomNum)])));
    EXPECT_FALSE(g->getComponent<RemoveBody>()->enabled()) << "the dying enemy decides whether it goes";
}

}  // namespace

namespace {

TEST_F(PrefabTest, TheGunmanIsAnAIEnemyWithBodyPartsOnTheirLayer) {
    GameObject* g = buildContent("prefabs/enemies/Gunman");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->layer(), 13);
    AI* ai = g->getComponent<AI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(ai->alwaysPresent()) << "a counted enemy must always be there";
    EXPECT_EQ(ai->factionNum, 2);
    EXPECT_EQ(ai->footSteps.size(), 4u);
    EXPECT_EQ(ai->alertSnds.size(), 3u);
    EXPECT_EQ(ai->tauntSnds.size(), 4u);
    // A clip must have a real length as well as exist, so an empty sound fails.
    for (auto& clip : ai->footSteps) EXPECT_TRUE(clip && clip->length() > 0.05f);
    ASSERT_NE(g->getComponent<NPCAttack>(), nullptr);
    EXPECT_TRUE(g->getComponent<NPCAttack>()->firesnd);
    EXPECT_TRUE(g->getComponent<NPCAttack>()->muzzleFlash);
    ASSERT_NE(g->getComponent<CharacterDamage>(), nullptr);
    ASSERT_NE(g->getComponent<NavAgent>(), nullptr);
    Animation* anim = g->getComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    // The clip names are read from the AI's own fields, so the check follows whatever the prefab
    // sets.
    for (const std::string* clip : {&ai->idleAnim, &ai->walkAnim, &ai->runAnim, &ai->shootAnim, &ai->reloadAnim})
        EXPECT_NE(anim->state(*clip), nullptr) << *clip;
    int parts = 0;
    // Passing true takes in parts on inactive objects too.
    for (auto* part : g->getComponentsInChildren<LocationDamageModified>(true)) {
        ++parts;
        EXPECT_EQ(part->gameObject().layer(), 23) << part->gameObject().name();
        EXPECT_EQ(part->AIComponent.get(), ai);
        // Compared in both directions: a head without the flag fails, and so does a body part that
        // has it.
        EXPECT_EQ(part->isHeadShot, part->gameObject().compareTag("Head"));
    }
    // Without a minimum, the loop would pass on a prefab that has no parts.
    EXPECT_GE(parts, 3);
}

}  // namespace
