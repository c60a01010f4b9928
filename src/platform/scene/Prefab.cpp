/*
 * Turns a parsed scene file into a prefab after checking that it has a single root entry. Loading
 * by name reads the file and hands it to the same check, and the path recorded there later tells
 * root() where the entry lies.
 */
#include "platform/scene/Prefab.hpp"

#include "platform/scene/TypeBuilder.hpp"

namespace platform {

json::Value Prefab::root() const {
    json::Value top = file_->root();
    return rootPath_.empty() ? top : top["objects"].at(0);
}

// A file without "objects" is taken as the entry itself, and rootPath_ stays empty.
std::shared_ptr<Prefab> Prefab::fromFile(std::shared_ptr<const SceneFile> file, std::string& error) {
    if (!file) {
        error = "no prefab file";
        return nullptr;
    }
    auto p = std::make_shared<Prefab>();
    json::Value top = file->root();
    if (top.has("objects")) {
        json::Value objects = top["objects"];
        if (!objects.isArray()) {
            error = file->label + ": objects: expected a list, found " + detail::describeType(objects);
            return nullptr;
        }
        if (objects.size() != 1) {
            error = file->label + ": objects: a prefab holds exactly one root object, found " +
                    std::to_string(objects.size());
            return nullptr;
        }
        if (!objects.at(0).isObject()) {
            error = file->label + ": objects[0]: expected an object, found " + detail::describeType(objects.at(0));
            return nullptr;
        }
        p->rootPath_ = "objects[0]";
    }
    // The file is moved only here, because the messages above still read its label.
    p->file_ = std::move(file);
    return p;
}

std::shared_ptr<Prefab> Prefab::loadAsset(const std::string& name, std::string& error) {
    auto file = SceneFile::read(name, error);
    if (!file) return nullptr;
    return fromFile(std::move(file), error);
}

}  // namespace platform
