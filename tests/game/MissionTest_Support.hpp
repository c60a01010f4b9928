#pragma once
// A fresh engine with the game's components, the real content and a scratch settings folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "../support/FreshInstall.hpp"
#include "app/GameSetup.hpp"
#include "audio/GameSounds.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelData.hpp"
#include "mission/SessionManager.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Screen.hpp"

namespace missiontest {

inline void registerAllOnce() {
    static const bool done = [] {
        platform::registerEngineComponents(platform::Registry::instance());
        longshot::registerGameComponents(platform::Registry::instance());
        return true;
    }();
    (void)done;
}

struct MissionFixture : ::testing::Test {
    std::optional<testsupport::FreshInstall> fresh;
    std::string dir;
    std::unique_ptr<platform::Engine> engine;

    void SetUp() override {
        fresh.emplace("mission");
        dir = fresh->dir();
        registerAllOnce();
        newEngine();
    }
    void TearDown() override {
        engine.reset();
        fresh.reset();
    }

    // A new engine, as after a restart of the game (the stored settings stay open).
    void newEngine() {
        engine.reset();
        engine = std::make_unique<platform::Engine>();
        platform::StoredSettings::attach(*engine);
        engine->system<platform::EventSystem>();
        longshot::startGame(*engine);
        platform::Time::setTimeScale(1.0f);
    }

    platform::SceneManager& scenes() { return engine->system<platform::SceneManager>(); }

    void loadGameplay() {
        auto r = scenes().loadSceneNow("GamePlayScene");
        ASSERT_TRUE(r.ok) << r.error;
        engine->run(2);
    }

    // The gameplay scene builds only the level its mission plays; checks that look into every
    // level build the others too, as their activation would.
    void loadGameplayWithEveryLevel() {
        loadGameplay();
        GamePlayManager* gm = GamePlayManager::instance.get();
        ASSERT_NE(gm, nullptr);
        for (auto& level : gm->levelsArr)
            if (level) {
                std::string error;
                ASSERT_TRUE(platform::buildDeferredContent(*level, &error)) << error;
            }
    }

    platform::GameObject* find(const std::string& path) const {
        for (auto* root : engine->roots()) {
            const std::string name = root->name();
            if (path == name) return root;
            if (path.rfind(name + "/", 0) == 0)
                if (auto* t = root->transform().find(path.substr(name.size() + 1))) return &t->gameObject();
        }
        return nullptr;
    }

    // Presses a UI button the way a finger does: down and up at its centre on the screen.
    void tap(const std::string& path) {
        platform::GameObject* g = find(path);
        ASSERT_NE(g, nullptr) << path;
        ASSERT_TRUE(g->activeInHierarchy()) << path << " is not on screen";
        auto* rt = g->getComponent<platform::RectTransform>();
        ASSERT_NE(rt, nullptr);
        const auto c = rt->worldCorners();
        const platform::Vec2 at((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        auto& es = engine->system<platform::EventSystem>();
        es.pointerDown(0, at);
        engine->run(1);
        es.pointerUp(0, at);
        engine->run(1);
    }

    // The first level opens with a cut-scene; a player taps its SKIP button once it shows.
    void skipOpening() {
        const std::string skip = "Levels/Level1/Cutscene/Screen/SkipButton";
        for (int i = 0; i < 300; ++i) {
            platform::GameObject* g = find(skip);
            if (!g || g->activeInHierarchy()) break;
            engine->run(1);
        }
        platform::GameObject* g = find(skip);
        if (g && g->activeInHierarchy()) tap(skip);
    }

    static bool logged(const std::string& name) {
        const auto& ev = platform::Analytics::events();
        return std::any_of(ev.begin(), ev.end(), [&](const platform::AnalyticsEvent& e) { return e.name == name; });
    }
};

}  // namespace missiontest
