/*
 * Checks two ways of reaching a single shared object: a component that registers itself on awake,
 * and an asset looked up among those loaded. For the component, the first instance stays, a later
 * one removes itself, and a scene load ends it unless its object is marked to persist. For the
 * asset, the lookup must follow the lifetime of what it found and search again when that is gone.
 * Scenes are written as JSON to a temporary content folder, so the real loader creates the
 * components.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneManager.hpp"
#include "util/SingletonBehaviour.hpp"
#include "util/SingletonScriptableObject.hpp"

using namespace platform;

namespace {

constexpr double kDt = 1.0 / 60;

struct EnergyClock : SingletonBehaviour<EnergyClock> {
    int ticks = 0;
    bool keep = false;
    // Describing keep lets the scene JSON set it, so one component type serves both the kept and
    // the unkept case.
    static void describe(TypeBuilder<EnergyClock>& t) { t.LS_FIELD(keep); }
    void awake() override {
        SingletonBehaviour::awake();
        // The base awake has to run first, as it decides which instance is the duplicate.
        // Returning here stops a duplicate from marking its own object to survive scene loads.
        if (isDuplicate()) return;
        if (keep) SceneManager::dontDestroyOnLoad(gameObject());
    }
    void update() override { ++ticks; }
};

struct Catalogue {
    int levels = 0;
};

// A content folder of its own, removed afterwards.
struct ContentDir {
    std::filesystem::path dir;
    std::string previous;
    ContentDir() {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("longshot-util-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        previous = Resources::contentRoot();
        Resources::setContentRoot(dir.string());
    }
    ~ContentDir() {
        // The content root is global, so it is put back before the folder it points to is deleted.
        Resources::setContentRoot(previous);
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
};

}  // namespace

TEST(SingletonBehaviour, ASecondInstanceRemovesItselfAndTheFirstStays) {
    Engine engine;
    LogCapture log;
    // The duplicate's message is expected, so it is kept off the console while LogCapture still
    // collects it.
    Log::setConsole(false);
    auto& first = engine.createObject("A").addComponent<EnergyClock>();
    GameObject& b = engine.createObject("B");
    b.addComponent<EnergyClock>();
    engine.step(kDt);
    Log::setConsole(true);
    EXPECT_EQ(EnergyClock::instance(), &first);
    EXPECT_EQ(b.getComponent<EnergyClock>(), nullptr) << "the newer component is removed";
    EXPECT_NE(engine.find("B"), nullptr) << "its object stays";
    EXPECT_TRUE(log.contains("Instance of this singleton already exists"));
    engine.destroyImmediate(first.gameObject());
    EXPECT_EQ(EnergyClock::instance(), nullptr);
}

TEST(SingletonBehaviour, LivesAcrossASceneLoadOnlyWhenKept) {
    // Declared before the engine and therefore destroyed after it, so the folder exists as long as
    // the engine does.
    ContentDir content;
    Registry::instance().add<EnergyClock>("EnergyClockForTest");
    content.write("scenes/Menu.json",
                  R"({"objects": [{"name": "Clock", "components": [{"type": "EnergyClockForTest", "keep": false}]}]})");
    content.write("scenes/MenuKept.json",
                  R"({"objects": [{"name": "Clock", "components": [{"type": "EnergyClockForTest", "keep": true}]}]})");
    content.write("scenes/Game.json", R"({"objects": [{"name": "Level"}]})");

    Engine engine;
    auto& scenes = engine.system<SceneManager>();
    ASSERT_TRUE(scenes.loadSceneNow("Menu").ok);
    ASSERT_NE(EnergyClock::instance(), nullptr);
    scenes.loadScene("Game");
    // loadScene takes effect during a step, unlike loadSceneNow, whose result can be checked at
    // once.
    engine.step(kDt);
    EXPECT_EQ(EnergyClock::instance(), nullptr) << "valid only while its scene is loaded";

    ASSERT_TRUE(scenes.loadSceneNow("MenuKept").ok);
    EnergyClock* kept = EnergyClock::instance();
    ASSERT_NE(kept, nullptr);
    scenes.loadScene("Game");
    engine.run(3, kDt);
    EXPECT_EQ(EnergyClock::instance(), kept);
    // ticks grows only in update, so the kept clock is still being updated and not merely still
    // allocated.
    EXPECT_GT(kept->ticks, 0);

    scenes.loadScene("MenuKept");  // back to the menu: its new clock removes itself
    engine.run(2, kDt);
    EXPECT_EQ(EnergyClock::instance(), kept);
    // The pointer alone would not show a leftover second clock; the count does.
    EXPECT_EQ(engine.findObjectsOfType<EnergyClock>().size(), 1u);
}

TEST(SingletonScriptableObject, FindsTheLoadedAssetAndSearchesAgainOnceItIsGone) {
    EXPECT_EQ(SingletonScriptableObject<Catalogue>::Instance(), nullptr) << "none loaded";
    auto first = std::make_shared<Catalogue>();
    first->levels = 12;
    LoadedAssets::note(first);
    auto second = std::make_shared<Catalogue>();
    LoadedAssets::note(second);
    ASSERT_EQ(SingletonScriptableObject<Catalogue>::Instance(), first.get()) << "the first one found";
    EXPECT_EQ(SingletonScriptableObject<Catalogue>::Instance()->levels, 12);

    // The test holds the only owning pointer, so this frees the asset. Neither LoadedAssets nor
    // the earlier Instance call may keep it alive, and the next lookup moves on to the second one.
    first.reset();  // unloaded
    EXPECT_EQ(SingletonScriptableObject<Catalogue>::Instance(), second.get());
    second.reset();
    EXPECT_EQ(SingletonScriptableObject<Catalogue>::Instance(), nullptr);
    auto later = std::make_shared<Catalogue>();
    LoadedAssets::note(later);
    EXPECT_EQ(SingletonScriptableObject<Catalogue>::Instance(), later.get()) << "an empty read does not stick";
}
