#pragma once
// What the clip and controller file readers share: messages that name the file and the JSON path
// ("anim/walk.json: tracks[2].keys[0]: ..."), keeping the first problem found, and the way such a
// file is found, read and its loader registered.
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/json/Json.hpp"
#include "platform/scene/Resources.hpp"

namespace platform {

struct JsonFileReader {
    std::string file;
    std::string error;

    bool fail(const std::string& path, const std::string& problem) {
        if (error.empty()) error = file + ": " + (path.empty() ? "" : path + ": ") + problem;
        return false;
    }
    static std::string at(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

    bool onlyKeys(const json::Value& obj, const std::string& path, std::initializer_list<const char*> allowed) {
        for (size_t i = 0; i < obj.size(); ++i) {
            const std::string_view k = obj.keyAt(i);
            bool ok = false;
            for (const char* a : allowed) ok = ok || k == a;
            if (!ok) return fail(at(path, std::string(k)), "unknown field \"" + std::string(k) + "\"");
        }
        return true;
    }

    // Hands each element of an optional list field to `each(element, pathOfElement)`; false when the
    // field is not a list or at the first element `each` refuses.
    template <class F>
    bool eachOf(const json::Value& obj, const std::string& path, const char* key, F&& each) {
        if (!obj.has(key)) return true;
        const json::Value list = obj[key];
        const std::string lp = at(path, key);
        if (!list.isArray()) return fail(lp, "expected a list");
        for (size_t i = 0; i < list.size(); ++i)
            if (!each(list[i], index(lp, i))) return false;
        return true;
    }

    // Parses the text into `doc`; false (with the message) when it is not JSON or not an object at the top.
    bool parseObject(const std::string& text, json::Document& doc) {
        json::ParseError pe;
        if (!json::Document::parse(text, doc, pe)) return fail("", pe.message);
        if (!doc.root().isObject()) return fail("", "expected an object at the top");
        return true;
    }
};

// A JSON asset found by name under the content folder and read by A::parse; `what` names the kind
// when nothing is found ("clip").
template <class A>
std::shared_ptr<A> loadJsonAsset(const std::string& name, const char* what, std::string& error) {
    std::string path, text;
    if (!Resources::readNamed(name, {".json"}, what, path, text, error)) return nullptr;
    return A::parse(text, path, error);
}

// A::load for code that runs before the components are registered (tests, tools): registers the
// loader on first use.
template <class A>
std::shared_ptr<A> loadRegistered(const std::string& name, std::string& error) {
    static const bool registered = [] {
        A::registerLoader();
        return true;
    }();
    (void)registered;
    return Resources::load<A>(name, error);
}

}  // namespace platform
