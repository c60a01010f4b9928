#pragma once
// One shared data asset of a type, found among the loaded assets of that type on first read.
//
//   auto cat = LoadedAssets::load<LevelCatalogue>("data/LevelData");   // loads and notes it
//   LevelCatalogue* c = SingletonScriptableObject<LevelCatalogue>::Instance();
//
// An asset counts as loaded while something (the resource cache, a scene field) still holds it;
// once it is unloaded the cached instance reads as empty and the next read searches again.
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Resources.hpp"

// Assets of a type that are, or were, loaded; oldest first.
struct LoadedAssets {
    template <class A>
    static std::vector<std::weak_ptr<A>>& of() {
        static std::vector<std::weak_ptr<A>> list;
        return list;
    }
    template <class A>
    static void note(const std::shared_ptr<A>& asset) {
        if (!asset) return;
        auto& list = of<A>();
        std::erase_if(list, [](const std::weak_ptr<A>& w) { return w.expired(); });
        for (auto& w : list)
            if (w.lock() == asset) return;
        list.push_back(asset);
    }
    // Resources::load, and notes what it loaded.
    template <class A>
    static std::shared_ptr<A> load(const std::string& name, std::string& error) {
        auto a = platform::Resources::load<A>(name, error);
        note(a);
        return a;
    }
    template <class A>
    static std::shared_ptr<A> load(const std::string& name) {
        std::string error;
        return load<A>(name, error);
    }
    // The first loaded asset of the type still alive, or null.
    template <class A>
    static std::shared_ptr<A> first() {
        for (auto& w : of<A>())
            if (auto a = w.lock()) return a;
        return nullptr;
    }
};

template <class T>
class SingletonScriptableObject {
public:
    static T* Instance() {
        if (auto a = cached_.lock()) return a.get();
        auto found = LoadedAssets::first<T>();
        cached_ = found;
        return found.get();
    }

private:
    static inline std::weak_ptr<T> cached_;
};
