/*
 * Makes a uniquely named folder on construction and deletes it with its contents on destruction,
 * so the object's lifetime bounds its files. Failing to create the folder doesn't throw: the path
 * stays empty, and callers must check ok() before they use the file helpers.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh directory for one test under the test temp dir, removed afterwards; `tag` names it
// ("longshot-<tag>-XXXXXX") so a leftover tells whose it was.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag = "test") {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / ("longshot-" + tag + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        // The error_code overload reports file system errors without throwing, which matters
        // inside a destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        // Makes missing parent folders first, so a nested name such as "a/b.txt" works.
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary) << text;
    }
    // A file that can't be opened reads as an empty string.
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string path_;
};
