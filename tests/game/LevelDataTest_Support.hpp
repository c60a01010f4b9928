#pragma once
// Shared set-up for the stored-state and catalogue tests: a clean in-memory store, fresh run
// state and shared assets, and a throw-away content folder where a test needs its own files.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/FreshInstall.hpp"
#include "economy/WeaponList.hpp"
#include "mission/LevelData.hpp"
#include "mission/SessionManager.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/services/Device.hpp"
#include "platform/settings/StoredSettings.hpp"

namespace datatest {

// The process as it starts, with an empty in-memory store (no save folder).
inline void resetGameState() {
    testsupport::resetProcessState();
    platform::StoredSettings::deleteAll();
}

// A content folder of its own; the shipped content comes back afterwards. The asset cache is
// left alone: the catalogue files are read uncached, and sounds made in code live only there.
class ContentDir {
public:
    ContentDir() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("longshot-data-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
        previous_ = platform::Resources::contentRoot();
        platform::Resources::setContentRoot(root_.string());
    }
    ~ContentDir() {
        platform::Resources::setContentRoot(previous_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    void write(const std::string& name, const std::string& text) const {
        const auto path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::filesystem::path root_;
    std::string previous_;
};

// A catalogue built in code: chapter sizes as given, kill targets 1, 2, 3, ... in global order.
inline std::shared_ptr<LevelData> makeCatalogue(std::initializer_list<int> chapterSizes) {
    auto d = std::make_shared<LevelData>();
    int n = 0;
    for (int size : chapterSizes) {
        Chapter c;
        c.name = "Chapter " + std::to_string(d->chapters.size() + 1);
        for (int j = 0; j < size; ++j) {
            Level l;
            l.name = "L" + std::to_string(n);
            l.objective = "Objective " + std::to_string(n);
            l.rewardCoins = 100 + n;
            l.enemiesToKill = n + 1;
            c.levels.push_back(l);
            ++n;
        }
        d->chapters.push_back(c);
    }
    d->totalLevels = n;
    return d;
}

}  // namespace datatest
