#pragma once
// A prefab: a parsed file under content/ that holds one root object entry, either as
// {"objects": [ {...} ]} like a scene, or as the entry itself at the top. Components name it in a
// field of type std::shared_ptr<Prefab> ("prefabs/Civilian"); instantiate() builds it.
#include <memory>
#include <string>

#include "platform/scene/SceneFile.hpp"

namespace platform {

class Prefab {
public:
    const std::string& name() const { return file_->name; }
    const SceneFile& file() const { return *file_; }
    const std::shared_ptr<const SceneFile>& sharedFile() const { return file_; }
    // The root object entry, and its JSON path in the file ("objects[0]", or "" at the top).
    json::Value root() const;
    const std::string& rootPath() const { return rootPath_; }

    // Builds a prefab from a parsed file; null with a message naming the file when the file does not
    // hold exactly one root entry.
    static std::shared_ptr<Prefab> fromFile(std::shared_ptr<const SceneFile> file, std::string& error);
    // What Resources::load<Prefab>(name) calls.
    static std::shared_ptr<Prefab> loadAsset(const std::string& name, std::string& error);

private:
    std::shared_ptr<const SceneFile> file_;
    std::string rootPath_;
};

}  // namespace platform
