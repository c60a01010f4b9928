/*
 * Checks the animation content on disk against the real loaders and the humanoid rig: files must
 * load, body proportions must hold and poses must measure right. The fixture registers the
 * component types and sets the content root before each test. Most pose tests then build a person
 * with one clip playing and read part positions or pitch angles back, while the last drives the
 * clips through a controller. The numbers rely on left being -x and forward being +z.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AnimTestSupport.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/anim/AnimatorController.hpp"
#include "platform/anim/RigBuilder.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Resources.hpp"

using namespace platform;
using namespace animtest;
namespace fs = std::filesystem;

namespace {

// GoogleTest makes a new fixture for each test, so each gets its own engine, and the object
// references pose() returns must not outlive it.
struct AnimContentTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        registerAll();
        Resources::setContentRoot(LONGSHOT_CONTENT_DIR);
    }
    // A humanoid with an Animation holding `clip`, played to `seconds`.
    GameObject& pose(const std::string& clip, double seconds) {
        GameObject& g = engine.createObject("Person");
        std::string error;
        // The ASSERT macros return without a value, which a function returning a reference cannot
        // do, so failures here are reported and the code runs on.
        EXPECT_TRUE(RigBuilder::buildHumanoid(g, error)) << error;
        auto& a = g.addComponent<Animation>();
        auto c = AnimationClip::load("anim/humanoid/" + clip, error);
        EXPECT_NE(c, nullptr) << error;
        a.addClip(c);
        a.play(clip);
        // At zero seconds no frame is run; sample() alone puts the clip's first pose on the rig.
        if (seconds > 0)
            engine.runFor(seconds, 1.0 / 60);
        else
            a.sample();
        return g;
    }
    static Vec3 world(GameObject& g, const std::string& part) {
        std::string error;
        auto rig = RigBuilder::humanoid(error);
        Transform* t = g.transform().find(rig->pathOf(part));
        // A missing part gives NaN, and comparisons with NaN are false, so the caller's EXPECT_LT
        // or EXPECT_GT fails instead of passing by luck.
        return t ? t->position() : Vec3(NAN);
    }
    static float pitch(GameObject& g, const std::string& part) {
        std::string error;
        auto rig = RigBuilder::humanoid(error);
        Transform* t = g.transform().find(rig->pathOf(part));
        float x = t ? t->localEulerAngles().x : NAN;
        // Brings angles above 180 into the negative range so that a swing has a sign: 340 becomes
        // -20.
        return x > 180.0f ? x - 360.0f : x;
    }
};

}  // namespace

TEST_F(AnimContentTest, EveryClipControllerAndRigUnderContentAnimLoads) {
    std::string error;
    auto rig = RigBuilder::humanoid(error);
    ASSERT_NE(rig, nullptr) << error;
    // One person is built up front, and the track paths of the humanoid clips are looked up on it.
    GameObject& person = engine.createObject("Person");
    ASSERT_TRUE(RigBuilder::build(person, *rig, error)) << error;

    const fs::path root = fs::path(LONGSHOT_CONTENT_DIR) / "anim";
    int clips = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // Loaders take the path under the content root without its extension, so
        // anim/humanoid/walk.json is loaded as "anim/humanoid/walk".
        const std::string name = fs::relative(entry.path(), LONGSHOT_CONTENT_DIR).replace_extension().string();
        SCOPED_TRACE(name);
        std::string text, e;
        ASSERT_TRUE(Resources::readFile(entry.path().string(), text, e)) << e;
        json::Document doc;
        json::ParseError pe;
        ASSERT_TRUE(json::Document::parse(text, doc, pe)) << pe.message;
        // The kind of file is told by a top-level key: "parts" is a rig, "states" a controller,
        // and anything else must load as a clip.
        if (doc.root().has("parts")) continue;  // the rig, loaded above
        if (doc.root().has("states")) {
            auto c = AnimatorController::load(name, e);
            EXPECT_NE(c, nullptr) << e;
            continue;
        }
        auto clip = AnimationClip::load(name, e);
        ASSERT_NE(clip, nullptr) << e;
        ++clips;
        // Only clips in the humanoid folder have to match this rig; others may animate objects
        // with different part names.
        if (name.rfind("anim/humanoid/", 0) == 0) {
            for (const AnimationTrack& t : clip->tracks())
                EXPECT_NE(person.transform().find(t.path), nullptr) << "track path " << t.path;
        }
    }
    // Without a lower bound, a folder with no clips in it would pass with nothing checked.
    EXPECT_GE(clips, 12);
}

TEST_F(AnimContentTest, HumanoidRigIsAboutOnePointSevenFiveMetresTall) {
    std::string error;
    auto rig = RigBuilder::humanoid(error);
    ASSERT_NE(rig, nullptr) << error;
    GameObject& g = engine.createObject("Person");
    ASSERT_TRUE(RigBuilder::build(g, *rig, error)) << error;
    for (const char* part :
         {"Hips", "Spine", "Chest", "Neck", "Head", "UpperArm.L", "UpperArm.R", "ForeArm.L", "ForeArm.R", "Hand.L",
          "Hand.R", "Thigh.L", "Thigh.R", "Shin.L", "Shin.R", "Foot.L", "Foot.R"})
        EXPECT_NE(rig->part(part), nullptr) << part;
    EXPECT_EQ(rig->pathOf("Hand.L"), "Hips/Spine/Chest/UpperArm.L/ForeArm.L/Hand.L");
    const RigPart& head = *rig->part("Head");
    // The top of the head is the joint's height plus the offset of the box's centre plus half the
    // box; the sole below mirrors this with half the foot's box taken away.
    const float top = world(g, "Head").y + head.center.y + head.size.y / 2;
    const RigPart& foot = *rig->part("Foot.L");
    const float sole = world(g, "Foot.L").y + foot.center.y - foot.size.y / 2;
    EXPECT_NEAR(top - sole, 1.75f, 0.05f);
    EXPECT_NEAR(sole, 0.0f, 0.01f);
    EXPECT_LT(world(g, "Hand.L").x, 0.0f) << "left is -x";
}

TEST_F(AnimContentTest, RigBuilderRefusesBrokenRigs) {
    struct Case {
        std::vector<RigPart> parts;
        const char* problem;
    };
    auto part = [](const char* n, const char* p, const char* shape = "box") {
        RigPart r;
        r.name = n;
        r.parent = p;
        r.shape = shape;
        return r;
    };
    // Each rig breaks one rule. The third lists a valid Hips before the bad Head, so the child
    // count of zero below shows that a refusal leaves not even the good part behind.
    const Case cases[] = {
        {{part("Hips", ""), part("Hips", "")}, "named twice"},
        {{part("Shin", "Thigh"), part("Thigh", "")}, "listed before"},
        {{part("Hips", ""), part("Head", "Hips", "cone")}, "unknown shape"},
        {{part("A/B", "")}, "without '/'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        Rig rig;
        rig.parts = c.parts;
        GameObject& g = engine.createObject("Broken");
        std::string error;
        EXPECT_FALSE(RigBuilder::build(g, rig, error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_EQ(g.transform().childCount(), 0u) << "nothing half-built";
    }
}

TEST_F(AnimContentTest, WalkSwingsArmsAgainstLegsAndStepsOnEachFoot) {
    GameObject& g = pose("walk", 0.0);
    // Left foot strikes at the start: left leg forward (negative pitch), left arm back.
    EXPECT_LT(pitch(g, "Thigh.L"), -10.0f);
    // Ten degrees either way is a margin that a nearly still pose would not reach.
    EXPECT_GT(pitch(g, "Thigh.R"), 10.0f);
    EXPECT_GT(pitch(g, "UpperArm.L"), 10.0f);
    EXPECT_LT(pitch(g, "UpperArm.R"), -10.0f);
    auto* a = g.getComponent<Animation>();
    EXPECT_NEAR(a->state("walk")->length(), 1.0f, 0.2f);
    // With a cycle of 0.8 to 1.2 seconds, 0.5 falls near the middle, where the left leg and arm
    // must have traded signs. The time is set by hand, so sample() is needed to put it on the rig.
    a->state("walk")->setTime(0.5f);
    a->sample();
    EXPECT_GT(pitch(g, "Thigh.L"), 10.0f);
    EXPECT_LT(pitch(g, "UpperArm.L"), -10.0f);
}

TEST_F(AnimContentTest, DeathFallsBackwardsAndStaysDown) {
    GameObject& back = pose("death", 3.0);
    EXPECT_TRUE(back.getComponent<Animation>()->isPlaying("death"));
    EXPECT_LT(world(back, "Hips").y, 0.3f);
    EXPECT_LT(world(back, "Head").y, 0.35f);
    // The head must lie at least 0.4 towards -z from the hips, so a body that just sinks on the
    // spot fails; the front fall below asks for the same distance towards +z.
    EXPECT_LT(world(back, "Head").z, world(back, "Hips").z - 0.4f) << "head ends up behind";

    GameObject& front = pose("death_front", 3.0);
    EXPECT_LT(world(front, "Head").y, 0.35f);
    EXPECT_GT(world(front, "Head").z, world(front, "Hips").z + 0.4f) << "head ends up in front";
}

TEST_F(AnimContentTest, RunScaredHoldsTheHandsAboveTheHead) {
    GameObject& g = pose("run_scared", 0.4);
    // This is the height of the head's joint, not of the top of its box.
    const float head = world(g, "Head").y;
    EXPECT_GT(world(g, "Hand.L").y, head);
    EXPECT_GT(world(g, "Hand.R").y, head);
}

TEST_F(AnimContentTest, HumanoidControllerDrivesTheClips) {
    GameObject& g = engine.createObject("Civilian");
    std::string error;
    ASSERT_TRUE(RigBuilder::buildHumanoid(g, error)) << error;
    auto& animator = g.addComponent<Animator>();
    animator.setController(AnimatorController::load("anim/controllers/Humanoid", error));
    ASSERT_NE(animator.controller, nullptr) << error;
    // A few frames let the controller settle in its starting state before a parameter changes.
    engine.run(10);
    EXPECT_TRUE(animator.isInState("Idle"));
    animator.setFloat("Speed", 1.4f);
    engine.run(30);
    EXPECT_TRUE(animator.isInState("Walk"));
    // Speed stays at 1.4 from here on, so reaching RunScared shows that Scared wins over walking;
    // in the same way Dead is set later with Scared still true.
    animator.setBool("Scared", true);
    engine.run(30);
    EXPECT_TRUE(animator.isInState("RunScared"));
    animator.setBool("Dead", true);
    // The state's name alone would not prove the pose, so the fall gets three seconds to bring the
    // hips down before their height is read.
    engine.runFor(3.0);
    EXPECT_TRUE(animator.isInState("Death"));
    EXPECT_LT(world(g, "Hips").y, 0.3f);
}
