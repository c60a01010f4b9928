/*
 * Gives the scene tests components whose effects can be read back, and scene files they can write
 * on the spot. Types describe their fields and methods by name through a TypeBuilder, and
 * registerTestComponents adds the components to the process-wide Registry, which must happen
 * before a scene naming them is loaded. ContentDir points Resources at a fresh folder, and Probe
 * reports its callbacks to the shared journal, where a test compares them in order.
 */
#pragma once
// Small component types and a throw-away content folder for the scene tests.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/scene/Prefab.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"

namespace scenetest {

using namespace platform;

// One list for the whole program, created on first use. Nothing here empties it, so a test clears
// it before the part it wants to check.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Records its callbacks and holds one field of each kind the loader fills.
struct Probe : Behaviour {
    float speed = 0.0f;
    int count = 0;
    std::string label;
    Vec3 offset{0.0f};
    Ref<GameObject> target;
    Ref<Probe> peer;
    Ref<Component> picked;
    std::vector<Ref<GameObject>> route;

    static void describe(TypeBuilder<Probe>& t) {
        // Scene files use these names as keys, as "target" does for a Probe. A new member has to
        // be added to this chain to be described at all.
        t.LS_FIELD(speed)
            .LS_FIELD(count)
            .LS_FIELD(label)
            .LS_FIELD(offset)
            .LS_FIELD(target)
            .LS_FIELD(peer)
            .LS_FIELD(picked)
            .LS_FIELD(route);
    }
    // Entries read "object.callback", such as "Alpha.update", so the order between several objects
    // shows too.
    void note(const std::string& what) { journal().push_back(gameObject().name() + "." + what); }
    void awake() override {
        // What a component sees in awake: its references must already be set.
        note("awake" + std::string(peer ? " peer=" + peer->gameObject().name() : "") +
             (target ? " target=" + target->name() : ""));
    }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void onDestroy() override { note("onDestroy"); }
};

enum class Mood { Calm = 0, Cross = 1, Furious = 2 };
// The argument only picks the overload for Mood; its value is unused. A new enumerator needs an
// entry here to have a name.
inline std::vector<std::pair<std::string, Mood>> enumNames(Mood) {
    return {{"Calm", Mood::Calm}, {"Cross", Mood::Cross}, {"Furious", Mood::Furious}};
}

// Target for calls made by method name: each method leaves a trace in a member. Of those members
// only total is a described field; lastWord and mood change through Say and Feel.
struct Counter : Behaviour {
    int total = 0;
    std::string lastWord;
    Mood mood = Mood::Calm;
    void Add(int n) { total += n; }
    void Bump() { ++total; }
    void Say(std::string w) { lastWord = std::move(w); }
    void Feel(Mood m) { mood = m; }
    static void describe(TypeBuilder<Counter>& t) {
        // The string is what callers use, as in invoke("Bump", 0.05f), so renaming the C++ method
        // alone does not break them.
        t.LS_FIELD(total).method("Add", &Counter::Add).method("Bump", &Counter::Bump).method("Say", &Counter::Say);
        t.method("Feel", &Counter::Feel);
    }
};

// A plain component with nothing to describe.
struct Marker : Component {};

struct Trigger : Behaviour {
    SceneEvent<> onFire;
    static void describe(TypeBuilder<Trigger>& t) { t.LS_FIELD(onFire); }
};

struct Spawner : Behaviour {
    std::shared_ptr<Prefab> prefab;
    static void describe(TypeBuilder<Spawner>& t) { t.LS_FIELD(prefab); }
};

// A data asset: a plain struct read from content/data.
struct Tuning {
    float speed = 1.0f;
    int lives = 3;
    std::string title;
    static void describe(TypeBuilder<Tuning>& t) { t.LS_FIELD(speed).LS_FIELD(lives).LS_FIELD(title); }
};

// Refers to a Tuning asset by shared pointer, null until something sets it. Tuning itself is not a
// component and so is not in the registration list below.
struct Tuned : Behaviour {
    std::shared_ptr<Tuning> tuning;
    static void describe(TypeBuilder<Tuned>& t) { t.LS_FIELD(tuning); }
};

inline void registerTestComponents() {
    // The initializer of a local static runs once per process, so each fixture may call this in
    // its SetUp without adding the types twice.
    static const bool once = [] {
        Registry& r = Registry::instance();
        r.add<Probe>();
        r.add<Counter>();
        r.add<Marker>();
        r.add<Trigger>();
        r.add<Spawner>();
        r.add<Tuned>();
        return true;
    }();
    (void)once;
}

// A content folder of its own for one test; the previous content root comes back afterwards.
class ContentDir {
public:
    ContentDir() {
        static std::atomic<int> counter{0};
        // Process id and counter keep folders apart between test programs running side by side and
        // between objects in one program: process 4711 gets longshot-scene-4711-0, then
        // longshot-scene-4711-1.
        root_ = std::filesystem::temp_directory_path() /
                ("longshot-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
        // Has to be read before the new root is set. Nested objects must end in reverse order, or
        // an older root comes back too early.
        previous_ = Resources::contentRoot();
        Resources::setContentRoot(root_.string());
        // Cleared after the root changes, so that resources cached under the previous root do not
        // stand in for files of this one.
        Resources::clearCache();
    }
    ~ContentDir() {
        Resources::setContentRoot(previous_);
        Resources::clearCache();
        std::error_code ec;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would delete the same folder and restore the root a second time.
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    // Takes a path relative to the root and creates its subfolders. An existing file is replaced,
    // and the temporary stream closes at the end of its statement, so the text can be read as soon
    // as this returns.
    void write(const std::string& name, const std::string& text) const {
        const auto path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    std::string previous_;
};

}  // namespace scenetest
