#pragma once
// Content on disk: text assets ("GameData"), and typed assets by name with a cache.
//
// Names are paths under the content folder, with or without their extension:
//   Resources::loadText("GameData")            -> content/GameData.json or content/data/GameData.json
//   Resources::load<AnimationClip>("anim/walk") -> through the loader registered for AnimationClip
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/scene/TypeBuilder.hpp"

namespace platform {

class Resources {
public:
    // Where content lives. Defaults to $LONGSHOT_CONTENT, then "content" beside the binary, then the
    // source tree the build came from.
    static void setContentRoot(const std::string& dir);
    static const std::string& contentRoot();
    // Full path of an existing file for a name, trying the extensions given in order (and the
    // name as is). Names that climb out of the content folder ("../x") are refused.
    static std::optional<std::string> resolve(const std::string& name, std::initializer_list<const char*> extensions);

    // A text asset: the name as given, then with .json and .txt, then under data/. No value when missing.
    static std::optional<std::string> loadText(const std::string& name);
    // Reads a whole file; false with a message when it cannot be read.
    static bool readFile(const std::string& path, std::string& out, std::string& error);
    // Finds a named asset file and reads it: the loaders of file-based assets start here. `what`
    // names the kind in the message when nothing is found ("clip", "animator controller").
    static bool readNamed(const std::string& name, std::initializer_list<const char*> extensions, const char* what,
                          std::string& path, std::string& text, std::string& error);
    // How messages name a file: "content/scenes/Street.json" for files under the content root,
    // the path as given otherwise.
    static std::string displayPath(const std::string& path);

    using Loader = std::function<std::shared_ptr<void>(const std::string& name, std::string& error)>;
    template <class A>
    static void registerLoader(std::function<std::shared_ptr<A>(const std::string& name, std::string& error)> fn) {
        loaders()[std::type_index(typeid(A))] = [fn](const std::string& name, std::string& error) {
            return std::static_pointer_cast<void>(fn(name, error));
        };
    }
    // Typed, cached load. Plain structs that describe themselves load as JSON data assets without a
    // loader of their own, and a type with a static loadAsset(name, error) loads through it.
    // Null (and `error` filled) when the asset cannot be loaded.
    template <class A>
    static std::shared_ptr<A> load(const std::string& name, std::string& error) {
        return std::static_pointer_cast<A>(loadAny(std::type_index(typeid(A)), name, error, dataLoaderFor<A>()));
    }
    template <class A>
    static std::shared_ptr<A> load(const std::string& name) {
        std::string error;
        return load<A>(name, error);
    }
    static std::shared_ptr<void> loadAny(std::type_index type, const std::string& name, std::string& error,
                                         Loader fallback = nullptr);
    // Adds an asset made in code under a name (synthesised sounds, procedural sprites).
    template <class A>
    static void put(const std::string& name, std::shared_ptr<A> asset) {
        cache()[key(std::type_index(typeid(A)), name)] = std::static_pointer_cast<void>(std::move(asset));
    }
    static void clearCache();
    // The name an asset in the cache was loaded or put by; the first in order when it has several,
    // "" when it is not there (tools that print what a scene holds).
    static std::string nameOf(const void* asset);

    // Reads a JSON data file into a struct that describes itself; false with a message naming the
    // file, the JSON path and the problem.
    static bool loadData(const std::string& name, const TypeInfo& type, void* out, std::string& error);
    // The same from a text in memory; `label` names it in messages (fuzz tests, tools).
    static bool loadDataFromText(const std::string& text, const std::string& label, const TypeInfo& type, void* out,
                                 std::string& error);

private:
    // Data structs that describe themselves, and types with a static loadAsset(name, error).
    template <class A>
    static Loader dataLoaderFor() {
        return detail::ownLoaderFor<A>();
    }
    static std::string key(std::type_index t, const std::string& name) { return std::string(t.name()) + "|" + name; }
    static std::unordered_map<std::type_index, Loader>& loaders();
    static std::unordered_map<std::string, std::shared_ptr<void>>& cache();
};

}  // namespace platform
