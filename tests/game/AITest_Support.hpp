/*
 * Builds the small world that the enemy brain tests run in and offers the helpers they share.
 * SetUp lays the floor, bakes the navigation mesh from it and then places the player. After that
 * each test calls enemy() to assemble a complete enemy from an EnemyOptions value. Enemies are put
 * together while inactive and switched on last, so a test can ask for an inactive one, set more
 * fields and activate it itself. The objects belong to the engine, and the fixture keeps only
 * plain pointers to them.
 */
#pragma once
// Enemy brain tests: a 60 x 60 m floor with its navigation mesh, a player standing on it, and
// enemies built in code the way the prefab puts them together.
#include <memory>
#include <string>
#include <vector>

#include "CharacterTest_Support.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/NPCAttack.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/anim/AnimationClip.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/anim/AnimatorController.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/kit/PlayerMover.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/kit/TargetRegistry.hpp"
#include "platform/kit/WaypointGroup.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/nav/NavMeshSystem.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace aitest {

using namespace platform;

// The defaults give an active hostile at the origin that plays legacy clips, so a test names only
// what it changes.
struct EnemyOptions {
    Vec3 at{0.0f};
    float yaw = 0.0f;  // 0 faces +z
    int faction = 2;
    bool useAnimator = false;
    bool active = true;
    // Has no effect with useAnimator, since the two animation styles are never put on the same
    // enemy.
    bool withClips = true;
};

struct AIFixture : peopletest::PeopleFixture {
    // Both pointers are filled in by SetUp and are null before it.
    GameObject* player = nullptr;
    PlayerVitals* vitals = nullptr;

    // The base SetUp comes first because the engine is used straight after it. The floor must
    // exist before the mesh is built, since the mesh is made from what is in the scene.
    void SetUp() override {
        PeopleFixture::SetUp();
        engine->system<PhysicsWorld>();
        GameObject& floor = engine->createObject("Floor");
        // The box is 1 m thick and centred at -0.5, so its top face lies at y = 0, the height at
        // which characters are placed.
        floor.transform().setPosition(Vec3(0.0f, -0.5f, 0.0f));
        floor.addComponent<BoxCollider>().setSize(Vec3(60.0f, 1.0f, 60.0f));
        // The mask has only bit 0 set, so just layer 0 feeds the mesh. A failed build stops SetUp,
        // and the test body is then not run.
        ASSERT_TRUE(engine->system<NavMeshSystem>().buildFromScene(NavBuildSettings{}, LayerMask(1u)));

        player = &engine->createObject("Player");
        player->setTag("Player");
        player->setLayer(11);
        player->transform().setPosition(Vec3(0.0f, 0.0f, 20.0f));
        vitals = &player->addComponent<PlayerVitals>();
        vitals->skipDeath = true;
        player->addComponent<PlayerMover>();
        CapsuleCollider& body = player->addComponent<CapsuleCollider>();
        body.setHeight(1.8f);
        body.setRadius(0.35f);
        // Half of the 1.8 m height, so the capsule reaches from the feet at y = 0 to the top of
        // the head.
        body.setCenter(Vec3(0.0f, 0.9f, 0.0f));
        // A trigger reports overlaps but does not push other bodies about.
        body.setIsTrigger(true);
    }

    // Makes a constant mono signal in memory, so no sound file is needed. The default 0.3 s at
    // 8000 samples a second gives 2400 samples.
    static std::shared_ptr<AudioClip> tone(const std::string& name, float seconds = 0.3f) {
        const int frames = static_cast<int>(seconds * 8000.0f);
        return AudioClip::create(name, 1, 8000, std::vector<float>(static_cast<size_t>(frames), 0.1f));
    }

    // An enemy as the prefab makes it: agent, brain, gun and damage on layer 13, with a body
    // capsule; named clips (or the enemy animator) on the same object.
    AI& enemy(const std::string& name, const EnemyOptions& o = {}) {
        GameObject& g = engine->createObject(name);
        // Inactive from the start, so no component begins work before its neighbours and its
        // fields are in place.
        g.setActive(false);
        g.setLayer(13);
        g.transform().setPosition(o.at);
        g.transform().setEulerAngles(Vec3(0.0f, o.yaw, 0.0f));
        CapsuleCollider& body = g.addComponent<CapsuleCollider>();
        body.setHeight(1.75f);
        body.setRadius(0.3f);
        body.setCenter(Vec3(0.0f, 0.875f, 0.0f));
        g.addComponent<NavAgent>();
        if (o.withClips && !o.useAnimator) {
            Animation& a = g.addComponent<Animation>();
            // Automatic play is off, so a clip that is playing was started by the code under test.
            a.playAutomatically = false;
            a.addClip(std::make_shared<AnimationClip>("idle", 2.0f, WrapMode::Loop));
            a.addClip(std::make_shared<AnimationClip>("walk", 1.0f, WrapMode::Loop));
            a.addClip(std::make_shared<AnimationClip>("run", 0.7f, WrapMode::Loop));
            a.addClip(std::make_shared<AnimationClip>("shoot", 0.35f, WrapMode::Once));
            a.addClip(std::make_shared<AnimationClip>("reload", 1.2f, WrapMode::Once));
        }
        if (o.useAnimator) {
            std::string error;
            Animator& an = g.addComponent<Animator>();
            an.setController(AnimatorController::load("anim/controllers/AIEnemy", error));
            // EXPECT is used because ASSERT returns without a value, which a function returning a
            // reference cannot do.
            EXPECT_TRUE(an.controller) << error;
        }
        AI& ai = g.addComponent<AI>();
        ai.factionNum = o.faction;
        ai.targetEyeHeight = 0.45f;  // as the prefab: aimed at the middle of a standing player
        ai.useAnimator = o.useAnimator;
        g.addComponent<NPCAttack>();
        g.addComponent<CharacterDamage>();
        // With active set to false, the caller has to activate the object once its own setup is
        // done.
        if (o.active) g.setActive(true);
        return ai;
    }

    // The index counts from 0 in the order getComponents returns. An index past the last source
    // gives null.
    AudioSource* sourceOf(GameObject& g, int index) {
        auto all = g.getComponents<AudioSource>();
        return index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)] : nullptr;
    }
    // Routines are counted by owner, so the brain's address serves as the key.
    size_t routinesOf(const AI& ai) { return engine->routines().runningCount(&ai); }
};

}  // namespace aitest
