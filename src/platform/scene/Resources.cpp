/*
 * Turns content names into files, text and shared typed assets. A name goes through resolve(),
 * which joins it to the content root and tries extensions, and readFile() then brings in the
 * bytes. Typed loads go through loadAny(), which answers from the cache or picks a loader and
 * stores what it returns. JSON data assets take loadData() and loadDataFromText(), whose context
 * sends nested asset names back to loadAny(). The root, the loader tables and the cache are
 * function-local statics, so they exist from first use, even during static initialisation.
 */
#include "platform/scene/Resources.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

#ifndef LONGSHOT_CONTENT_DIR
#define LONGSHOT_CONTENT_DIR "content"
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {
// An empty string means that no root is chosen yet; contentRoot() then fills it in.
std::string& rootSlot() {
    static std::string root;
    return root;
}

// For a binary at /work/build/bin/game this tests /work/build/bin, /work/build and /work for
// content/scenes, nearest first, and stops before "/". Asking for the scenes folder inside keeps
// an unrelated "content" folder from being picked. An environment variable that is set but empty
// counts as unset.
std::string defaultRoot() {
    if (const char* env = std::getenv("LONGSHOT_CONTENT"); env && *env) return env;
    std::error_code ec;
    // This link exists on Linux; where it cannot be read, ec is set and the walk is skipped in
    // favour of the built-in path.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (fs::is_directory(dir / "content" / "scenes", ec)) return (dir / "content").string();
        }
    }
    return LONGSHOT_CONTENT_DIR;
}

// Compares whole path components, so "a..b" passes while "a/../b" is refused even though it would
// stay inside the root. An absolute name is refused because joining it to the root with "/" would
// replace the root.
bool safeName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    const fs::path p(name);
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

void Resources::setContentRoot(const std::string& dir) { rootSlot() = dir; }

// The default is worked out once and kept. Setting the root to "" makes the next call work it out
// again.
const std::string& Resources::contentRoot() {
    if (rootSlot().empty()) rootSlot() = defaultRoot();
    return rootSlot();
}

std::optional<std::string> Resources::resolve(const std::string& name, std::initializer_list<const char*> extensions) {
    if (!safeName(name)) return std::nullopt;
    const fs::path base = fs::path(contentRoot()) / name;
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base.string();
    for (const char* ext : extensions) {
        fs::path p = base;
        // Appends instead of replacing an extension: "walk.v2" with ".json" becomes
        // "walk.v2.json", not "walk.json".
        p += ext;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

// Binary mode keeps the bytes as they are on disk. out is assigned after the whole read has
// succeeded, so a failure leaves its old content in place.
bool Resources::readFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        error = path + ": read failed";
        return false;
    }
    out = ss.str();
    return true;
}

bool Resources::readNamed(const std::string& name, std::initializer_list<const char*> extensions, const char* what,
                          std::string& path, std::string& text, std::string& error) {
    auto found = resolve(name, extensions);
    if (!found) {
        error = name + ": no such " + what + " under " + contentRoot();
        return false;
    }
    path = *found;
    return readFile(path, text, error);
}

// A missing asset gives no value silently, since callers may probe for one; a file that exists but
// cannot be read is also logged.
std::optional<std::string> Resources::loadText(const std::string& name) {
    auto path = resolve(name, {".json", ".txt"});
    if (!path) path = resolve("data/" + name, {".json", ".txt"});
    if (!path) return std::nullopt;
    std::string text, error;
    if (!readFile(*path, text, error)) {
        Log::warning(error);
        return std::nullopt;
    }
    return text;
}

// Works on the text of the paths without touching the disk. With the root /g/content,
// "/g/content/scenes/A.json" becomes "content/scenes/A.json"; a path outside the root comes back
// unchanged.
std::string Resources::displayPath(const std::string& path) {
    const fs::path root = fs::path(contentRoot()).lexically_normal();
    const fs::path p = fs::path(path).lexically_normal();
    const fs::path rel = p.lexically_relative(root);
    if (rel.empty() || rel.native().starts_with("..")) return path;
    return (fs::path("content") / rel).generic_string();
}

namespace {
std::unordered_map<std::type_index, detail::AssetLoadFn>& fallbacks() {
    static std::unordered_map<std::type_index, detail::AssetLoadFn> f;
    return f;
}
}  // namespace

namespace detail {
void addAssetFallback(std::type_index type, AssetLoadFn fn) { fallbacks()[type] = std::move(fn); }
bool loadDataAsset(const std::string& name, const TypeInfo& type, void* out, std::string& error) {
    return Resources::loadData(name, type, out, error);
}
}  // namespace detail

std::unordered_map<std::type_index, Resources::Loader>& Resources::loaders() {
    static std::unordered_map<std::type_index, Loader> l;
    return l;
}

std::unordered_map<std::string, std::shared_ptr<void>>& Resources::cache() {
    static std::unordered_map<std::string, std::shared_ptr<void>> c;
    return c;
}

void Resources::clearCache() { cache().clear(); }

// Cache keys are "type|name", so the part after the first bar is the name. The cache has no fixed
// order, and taking the smallest name keeps the answer the same from run to run.
std::string Resources::nameOf(const void* asset) {
    std::string best;
    bool found = false;
    for (auto& [k, v] : cache()) {
        if (v.get() != asset) continue;
        const size_t bar = k.find('|');
        std::string name = bar == std::string::npos ? k : k.substr(bar + 1);
        if (!found || name < best) best = std::move(name);
        found = true;
    }
    return best;
}

// Loaders are tried in this order: the registered one, the caller's fallback, then the one noted
// through addAssetFallback(). A registered loader therefore overrides a type's own.
std::shared_ptr<void> Resources::loadAny(std::type_index type, const std::string& name, std::string& error,
                                         Loader fallback) {
    const std::string k = key(type, name);
    if (auto it = cache().find(k); it != cache().end()) return it->second;
    Loader loader;
    if (auto it = loaders().find(type); it != loaders().end()) loader = it->second;
    if (!loader) loader = fallback;
    if (!loader)
        if (auto it = fallbacks().find(type); it != fallbacks().end()) loader = it->second;
    if (!loader) {
        error = "no loader for assets of this kind (\"" + name + "\")";
        return nullptr;
    }
    auto asset = loader(name, error);
    // The cache is looked up afresh here because the loader may have loaded nested assets into it
    // meanwhile. A null result is not stored, so a later call tries again.
    if (asset) cache()[k] = asset;
    return asset;
}

namespace {
// Keeps the first problem, which is usually the cause of those after it. References are refused
// because a data file has no scene to look them up in.
struct DataContext : LoadContext {
    std::string file;
    std::string firstError;
    void error(const std::string& path, const std::string& problem) override {
        if (firstError.empty()) firstError = file + ": " + (path.empty() ? "" : path + ": ") + problem;
    }
    void deferReference(const std::string& path, const std::string&, Assign) override {
        error(path, "a data file cannot refer to scene objects");
    }
    std::shared_ptr<void> loadAsset(std::type_index type, const std::string& name, std::string& problem) override {
        return Resources::loadAny(type, name, problem);
    }
};
}  // namespace

bool Resources::loadData(const std::string& name, const TypeInfo& type, void* out, std::string& error) {
    auto path = resolve(name, {".json"});
    if (!path) path = resolve("data/" + name, {".json"});
    if (!path) {
        error = name + ": no such data file under " + contentRoot();
        return false;
    }
    const std::string shown = displayPath(*path);
    std::string text;
    if (!readFile(*path, text, error)) return false;
    return loadDataFromText(text, shown, type, out, error);
}

bool Resources::loadDataFromText(const std::string& text, const std::string& shown, const TypeInfo& type, void* out,
                                 std::string& error) {
    json::Document doc;
    json::ParseError pe;
    if (!json::Document::parse(text, doc, pe)) {
        error = shown + ": " + pe.message;
        return false;
    }
    if (!doc.root().isObject()) {
        error = shown + ": expected an object at the top";
        return false;
    }
    DataContext ctx;
    ctx.file = shown;
    // Both results are checked: a field may report a problem through the context while the read
    // returns true, or fail without a message. out is filled directly and is not restored on
    // failure.
    if (!type.readObject(out, doc.root(), ctx, "") || !ctx.firstError.empty()) {
        error = ctx.firstError.empty() ? shown + ": invalid data" : ctx.firstError;
        return false;
    }
    return true;
}

}  // namespace platform
