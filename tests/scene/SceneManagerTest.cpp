/*
 * Drives the scene manager through whole frames of a real engine, using scene files written to a
 * folder made for the test. A load is requested, the engine is stepped, and the result is read
 * from the objects engine.find returns, the callback journal that Probe fills, and the names
 * sceneLoaded raises. The cases cover the switch at the end of a frame, failed loads that leave
 * the old scene up, and the async load with its progress and activation gate. The last two tests
 * cover a delayed method call and the game's own Sandbox scene.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneManager.hpp"

using namespace platform;
using namespace scenetest;

namespace {

constexpr double kDt = 1.0 / 60;

struct SceneManagerTest : ::testing::Test {
    // Order matters: content sets the content root before the engine is built, and puts the old
    // one back only after the engine is gone.
    ContentDir content;
    Engine engine;
    SceneManager& scenes = engine.system<SceneManager>();
    std::vector<std::string> loaded;
    // Declared after loaded, so it is destroyed before the vector its handler writes to.
    Subscription sub;

    void SetUp() override {
        registerTestComponents();
        // The journal belongs to the process, not to the fixture, so entries from an earlier test
        // would still be in it.
        journal().clear();
        content.write("scenes/First.json", R"({"objects": [{"name": "Alpha", "components": [{"type": "Probe"}]}]})");
        // Keeper is not in this scene file, so the reference can only resolve to an object already
        // in the engine when Beta loads.
        content.write("scenes/Second.json",
                      R"({"objects": [{"name": "Beta", "components": [{"type": "Probe", "target": "Keeper"}]}]})");
        // No component named Nope is registered, so this file is valid JSON that fails on its
        // component type.
        content.write("scenes/Broken.json", R"({"objects": [{"name": "Oops", "components": [{"type": "Nope"}]}]})");
        sub = scenes.sceneLoaded.subscribe([this](std::string n) { loaded.push_back(n); });
    }
};

}  // namespace

TEST_F(SceneManagerTest, SwitchHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    ASSERT_TRUE(scenes.loadSceneNow("First").ok);
    GameObject& keeper = engine.createObject("Keeper");
    keeper.addComponent<Counter>();
    SceneManager::dontDestroyOnLoad(keeper);
    // Ten frames take Alpha past its start; after the clear below, the journal holds just what the
    // switch frame does.
    engine.run(10, kDt);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 10 * kDt, 1e-4);
    journal().clear();

    scenes.loadScene("Second");
    EXPECT_NE(engine.find("Alpha"), nullptr) << "nothing changes before the frame ends";
    engine.step(kDt);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Alpha.update", "Alpha.onDestroy", "Beta.awake target=Keeper",
                                                   "Beta.onEnable"}))
        << "the old scene runs out its frame, then goes; the new one wakes";
    EXPECT_EQ(engine.find("Alpha"), nullptr);
    EXPECT_NE(engine.find("Beta"), nullptr);
    // Compares addresses: the persistent object itself survives, not a copy made under the same
    // name.
    EXPECT_EQ(engine.find("Keeper"), &keeper);
    EXPECT_EQ(scenes.activeSceneName(), "Second");
    EXPECT_EQ(loaded, (std::vector<std::string>{"First", "Second"}));
    // Zero rather than kDt: the frame that made the switch does not count towards the new scene.
    // The next step brings it to 1/60 s.
    EXPECT_EQ(Time::timeSinceLevelLoad(), 0.0f);
    engine.step(kDt);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), kDt, 1e-6);
    EXPECT_EQ(journal().back(), "Beta.update");
}

TEST_F(SceneManagerTest, BrokenSceneLogsOneMessageAndTheCurrentSceneRunsOn) {
    ASSERT_TRUE(scenes.loadSceneNow("First").ok);
    engine.step(kDt);
    LogCapture log;
    scenes.loadScene("Broken");
    scenes.loadScene("Missing");  // the last request of a frame wins
    engine.step(kDt);
    EXPECT_NE(engine.find("Alpha"), nullptr);
    EXPECT_EQ(scenes.activeSceneName(), "First");
    EXPECT_EQ(log.count("content/scenes/Missing.json: no such file"), 1u);
    // Broken was replaced before the frame ended, so its bad type was never reported; only Missing
    // was tried.
    EXPECT_EQ(log.count("Nope"), 0u);

    // Asked for alone, Broken does fail: the operation ends as done and failed at once, and its
    // error gives the file and the path to the bad entry.
    auto op = scenes.loadSceneAsync("Broken");
    engine.run(3, kDt);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(op->error(),
              "content/scenes/Broken.json: objects[0].components[0].type: unknown component type \"Nope\"");
    EXPECT_EQ(log.count("unknown component type"), 1u);
    EXPECT_NE(engine.find("Alpha"), nullptr);
    EXPECT_EQ(engine.find("Oops"), nullptr);
    // Neither failed load raised sceneLoaded.
    EXPECT_EQ(loaded, (std::vector<std::string>{"First"}));
}

TEST_F(SceneManagerTest, AsyncLoadHeldBackUntilActivationIsAllowed) {
    ASSERT_TRUE(scenes.loadSceneNow("First").ok);
    GameObject& keeper = engine.createObject("Keeper");
    SceneManager::dontDestroyOnLoad(keeper);
    auto op = scenes.loadSceneAsync("Second");
    // Set before the first step, so the load cannot activate in between.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.0f);
    EXPECT_FALSE(op->isDone());

    float last = 0.0f;
    for (int i = 0; i < 6; ++i) {
        engine.step(kDt);
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    // With activation held back, progress stops at 0.9; the last tenth comes with the switch,
    // after which it reads 1.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(engine.find("Alpha"), nullptr);
    EXPECT_EQ(engine.find("Beta"), nullptr);

    // Editing the file now changes nothing: it was read while the scene was held back.
    content.write("scenes/Second.json", R"({"objects": [{"name": "Changed"}]})");
    op->allowSceneActivation = true;
    engine.step(kDt);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.find("Alpha"), nullptr);
    EXPECT_NE(engine.find("Beta"), nullptr);
    // Beta's target was named in the file and now points at the very Keeper that was carried over.
    EXPECT_EQ(engine.find("Beta")->getComponent<Probe>()->target.get(), &keeper);
    EXPECT_EQ(scenes.activeSceneName(), "Second");
    EXPECT_EQ(loaded.back(), "Second");
}

TEST_F(SceneManagerTest, AsyncLoadWithActivationAllowedFinishesWithinAFewFrames) {
    auto op = SceneManager::current().loadSceneAsync("First");
    int frames = 0;
    // The limit of 10 frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    while (!op->isDone() && frames < 10) {
        engine.step(kDt);
        ++frames;
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_GE(frames, 2) << "read over the frames after the request, not inside it";
    EXPECT_NE(engine.find("Alpha"), nullptr);
}

TEST_F(SceneManagerTest, MethodInvokerCallsRegisteredMethods) {
    GameObject& g = engine.createObject("G");
    Counter& c = g.addComponent<Counter>();
    // Due after 0.05 s, which is about 3 frames at 1/60 s. The run lasts 10 frames, about 0.17 s,
    // so a total of 1 also shows that the call does not repeat.
    c.invoke("Bump", 0.05f);
    engine.run(10, kDt);
    EXPECT_EQ(c.total, 1);
}

TEST(SandboxScene, LoadsAndRunsFromTheGameContent) {
    // The real content folder, not a fixture: the headless runtime's first scene.
    const std::string previous = Resources::contentRoot();
    Resources::setContentRoot(LONGSHOT_CONTENT_DIR);
    {
        Engine engine;
        SceneLoadResult r = engine.system<SceneManager>().loadSceneNow("Sandbox");
        // EXPECT does not leave the test on failure, so the content root is still restored at the
        // end.
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_FALSE(r.roots.empty());
        engine.run(30);
    }
    Resources::setContentRoot(previous);
}
