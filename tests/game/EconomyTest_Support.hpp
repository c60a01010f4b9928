#pragma once
// Shared set-up for the economy tests: a clean in-memory store, the shipped weapon list, and a
// wall clock that stands still at 2027-03-01 09:00 UTC until a test moves it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "LevelDataTest_Support.hpp"
#include "economy/Constants.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/services/WallClock.hpp"
#include "platform/settings/StoredSettings.hpp"

namespace economytest {

inline platform::WallTime startOfTest() {
    return platform::WallTime{*platform::WallClock::fromCivil(2027, 3, 1, 9, 0, 0), false};
}

// Each test starts from a fresh install in a data folder of its own, so that "saved" means on disk.
struct EconomyTest : ::testing::Test {
    std::filesystem::path dataDir;

    void SetUp() override {
        datatest::resetGameState();
        removeData();
        static int counter = 0;
        dataDir = std::filesystem::temp_directory_path() /
                  ("longshot-economy-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        ASSERT_TRUE(platform::StoredSettings::open(dataDir.string()));
        platform::WallClock::setFixed(startOfTest());
    }
    void TearDown() override {
        platform::WallClock::reset();
        datatest::resetGameState();
        removeData();
    }
    void removeData() {
        std::error_code ec;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    }

    // An object holding one component of type T, its fields set by `configure` before it wakes.
    template <class T, class F>
    T& spawn(platform::Engine& engine, const std::string& name, F&& configure) {
        platform::GameObject& g = engine.createObject(name);
        g.setActive(false);
        T& c = g.addComponent<T>();
        configure(c);
        g.setActive(true);
        return c;
    }
    // Runs the engine while moving the wall clock by the same time, as a headless run does.
    static void live(platform::Engine& engine, double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine.step(1.0 / 60.0);
            platform::WallClock::advanceSeconds(1.0 / 60.0);
        }
    }
};

}  // namespace economytest
