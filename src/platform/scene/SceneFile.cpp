/*
 * Reads a scene, prefab or include file by its content name and parses it into a SceneFile, after
 * bringing the name to one spelling so that it can serve as a key.
 */
#include "platform/scene/SceneFile.hpp"

#include "platform/scene/Resources.hpp"

namespace platform {

std::string SceneFile::normalise(const std::string& name) {
    std::string n = name;
    while (n.starts_with("./")) n.erase(0, 2);
    if (n.ends_with(".json")) n.resize(n.size() - 5);
    return n;
}

std::string SceneFile::labelFor(const std::string& name) { return "content/" + normalise(name) + ".json"; }

// Success means a parsed document whose top is an object, so callers can look up keys on root() at
// once. failure is reset first and may be null.
std::shared_ptr<const SceneFile> SceneFile::read(const std::string& name, std::string& error, Failure* failure) {
    if (failure) *failure = Failure::None;
    const std::string n = normalise(name);
    auto path = Resources::resolve(n, {".json"});
    if (!path) {
        if (failure) *failure = Failure::Missing;
        error = labelFor(n) + ": no such file";
        return nullptr;
    }
    auto file = std::make_shared<SceneFile>();
    file->name = n;
    file->label = Resources::displayPath(*path);
    std::string text;
    if (!Resources::readFile(*path, text, error)) {
        if (failure) *failure = Failure::Unreadable;
        // Replaces readFile()'s message, which holds the full disk path, with one that uses the
        // content label.
        error = file->label + ": cannot be read";
        return nullptr;
    }
    json::ParseError pe;
    if (!json::Document::parse(text, file->document, pe)) {
        if (failure) *failure = Failure::Unreadable;
        error = file->label + ": " + pe.message;
        return nullptr;
    }
    if (!file->root().isObject()) {
        if (failure) *failure = Failure::Unreadable;
        error = file->label + ": expected an object at the top, found " + detail::describeType(file->root());
        return nullptr;
    }
    return file;
}

}  // namespace platform
