#pragma once
// A scratch data directory per test, and small file helpers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/settings/StoredSettings.hpp"
#include "platform/settings/UserData.hpp"

namespace fs = std::filesystem;

struct ScratchDir : ::testing::Test {
    std::string dir;

    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "longshot-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        platform::StoredSettings::close();
        platform::UserData::setDirectory("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string file(const std::string& name) const { return (fs::path(dir) / name).string(); }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Forgets the store and reads it back from disk, as a fresh start of the game would.
    void restart() {
        platform::StoredSettings::close();
        ASSERT_TRUE(platform::StoredSettings::open(dir));
    }
};
