#pragma once
#include <memory>
#include <string>

#include "platform/json/Json.hpp"

namespace platform {

// One parsed scene, prefab or include file under content/.
class SceneFile {
public:
    std::string name;   // as content names it, without ".json": "scenes/parts/Street"
    std::string label;  // as messages name it: "content/scenes/parts/Street.json"
    json::Document document;

    json::Value root() const { return document.root(); }

    // "prefabs/Civilian.json" and "./prefabs/Civilian" both become "prefabs/Civilian".
    static std::string normalise(const std::string& name);
    // The label of a name that may not exist on disk.
    static std::string labelFor(const std::string& name);

    enum class Failure { None, Missing, Unreadable };
    // Reads and parses a file by content name. Null with a message naming the file on failure;
    // `failure` tells a missing file apart (the caller names it from where it was asked for).
    static std::shared_ptr<const SceneFile> read(const std::string& name, std::string& error,
                                                 Failure* failure = nullptr);
};

}  // namespace platform
