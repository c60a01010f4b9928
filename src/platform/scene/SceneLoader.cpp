/*
 * Builds engine objects from scene files, prefabs and text. Entries are built depth first, while
 * object references met on the way are queued in deferred_ and set by resolveAll() once the
 * objects exist. run() keeps an activation batch open around both steps, so a failed load can be
 * taken down before anything wakes. scope_ holds the file that messages name and the object "./"
 * starts from, and stack_ lists the open files so that cycles are caught. Children that a parent
 * defers become placeholders carrying a DeferredLine, which buildInto() later builds in place.
 */
#include "platform/scene/SceneLoader.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.hpp"
#include "platform/scene/PrefabParams.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"

namespace platform {

namespace {

// Deep enough for any hand-made hierarchy; stops a runaway file before the stack does.
constexpr int kMaxDepth = 200;

// Paths follow the shape of the JSON, so join("objects[2]", "name") is "objects[2].name", and an
// empty path yields the bare key.
std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// A line of a "deferChildren" parent, kept with everything its build needs: the words of the
// file it is written in, the "./" root of that file, and the "wire" lists of the entries above it.
struct DeferredLine {
    // A copy of SceneBuild::Wire that can outlast the build: keep holds the file that bindings
    // point into, and the root is a Ref, which turns null if the object is destroyed before the
    // line is built.
    struct Wire {
        const SceneFile* file;
        std::shared_ptr<const void> keep;
        Ref<GameObject> root;
        json::Value bindings;
        std::string path;
    };
    const SceneFile* file = nullptr;
    std::shared_ptr<const void> keep;
    Ref<GameObject> root;  // what "./" starts from where the line is written; null in a scene file
    // Tells a line that had no "./" root from one whose root has been destroyed since; root is
    // null in both cases, but the second is an error.
    bool hadRoot = false;
    json::Value entry;
    std::string path;
    int depth = 0;
    // The files that were open around the line, so a prefab that contains itself through a
    // deferred line is still reported as a cycle.
    std::vector<std::string> stack;
    std::vector<Wire> wires;  // outermost first
};

// The keys that applyHeader() acts on. Plain entries, prefab instances and object overrides check
// their keys against this list, so a new header key needs a line here and a branch there.
bool isHeaderKey(std::string_view k) {
    return k == "name" || k == "tag" || k == "layer" || k == "active" || k == "position" || k == "rotation" ||
           k == "scale";
}

// With the stack a, b, c, from 1 and last b, the text is "b -> c -> b": the files leading into the
// cycle are left out.
std::string chain(const std::vector<std::string>& stack, size_t from, const std::string& last) {
    std::string out;
    for (size_t i = from; i < stack.size(); ++i) out += stack[i] + " -> ";
    return out + last;
}

}  // namespace

// One run of the loader: builds, resolves, and either wakes the result or takes it all down again.
class SceneBuild final : public LoadContext {
public:
    explicit SceneBuild(SceneLoader& loader) : loader_(loader), engine_(loader.engine_) {}

    // The file holds either an "objects" list or a single entry at the top. The file's name goes
    // on the stack before building, so an include that leads back to it is found.
    SceneLoadResult loadFile(const std::string& name) {
        const std::string n = SceneFile::normalise(name);
        std::string err;
        auto file = fileFor(n, err, nullptr);
        if (!file) return failed(err);
        stack_.push_back(n);
        scope_ = std::make_shared<Scope>(Scope{file.get(), file, nullptr});
        return run([&] {
            json::Value top = file->root();
            // A prefab that declares parameters, loaded on its own, is built with its defaults.
            json::Value only = top.has("objects") && top["objects"].size() == 1 ? top["objects"].at(0) : top;
            // The file goes through buildPrefabRoot() here because parameters have to be expanded
            // before the entry can be built as a plain one.
            if (prefab_params::declares(only)) {
                std::string err2;
                auto prefab = Prefab::fromFile(file, err2);
                if (!prefab) return failRaw(err2);
                std::vector<GameObject*> out;
                return buildPrefabRoot(*prefab, loader_.parent_, out, 0) != nullptr;
            }
            if (top.has("objects")) {
                json::Value objects = top["objects"];
                if (!objects.isArray())
                    return fail(*scope_, "objects", "expected a list, found " + detail::describeType(objects));
                std::vector<GameObject*> out;
                // A file with exactly one object has a clear root, so "./" paths start from it.
                // With two or more, no entry becomes the root and the scope's root stays null.
                const bool single = objects.size() == 1;
                for (size_t i = 0; i < objects.size() && ok(); ++i)
                    buildEntry(objects[i], index("objects", i), loader_.parent_, out, 0, single);
                return ok();
            }
            if (top.size() == 0) return true;  // an empty file is an empty scene
            std::vector<GameObject*> out;
            return buildEntry(top, "", loader_.parent_, out, 0, true);
        });
    }

    SceneLoadResult instantiate(const Prefab& prefab) {
        // The prefab counts as open from the start, so an instance of itself anywhere inside is
        // refused as a cycle.
        stack_.push_back(prefab.name());
        scope_ = std::make_shared<Scope>(Scope{&prefab.file(), prefab.sharedFile(), nullptr});
        return run([&] {
            std::vector<GameObject*> out;
            return buildPrefabRoot(prefab, loader_.parent_, out, 0) != nullptr;
        });
    }

    // Builds a deferred line into its placeholder. On failure the placeholder is left empty (and
    // no longer deferred, so that it is not tried again at every activation).
    SceneLoadResult buildDeferred(GameObject& g) {
        SceneLoadResult result;
        // An object that is already built, or never was deferred, counts as success with no roots
        // listed.
        if (!g.deferredContent()) {
            result.ok = true;
            return result;
        }
        // What the line's header made of the stand-in, put back if the build fails halfway.
        const std::string name = g.name(), tag = g.tag();
        const int layer = g.layer();
        const Vec3 position = g.transform().localPosition(), scale = g.transform().localScale();
        const Quat rotation = g.transform().localRotation();
        {
            // Holds back waking until the content is built and its references are set. It is an
            // optional so that the failure branch can end it at a chosen point.
            std::optional<Engine::ActivationBatch> batch(std::in_place, engine_);
            if (!buildInto(g) || !resolveAll()) {
                while (!g.components().empty()) engine_.destroyImmediate(*g.components().back());
                while (g.transform().childCount() > 0) engine_.destroyImmediate(g.transform().child(0)->gameObject());
                // The build writes the line's header onto the placeholder, and for a prefab the
                // prefab's own header first, so a failure halfway can leave values that belong to
                // neither state.
                g.setName(name);
                g.setTag(tag);
                g.setLayer(layer);
                g.transform().setLocalPosition(position);
                g.transform().setLocalRotation(rotation);
                g.transform().setLocalScale(scale);
                // Ended after the placeholder is emptied, so no half-built component is left for
                // the end of the batch to wake.
                batch.reset();
                result.error = error_;
                return result;
            }
        }
        result.ok = true;
        result.roots.emplace_back(&g);
        return result;
    }

    // --- LoadContext ---------------------------------------------------------------------
    void error(const std::string& path, const std::string& problem) override { fail(*scope_, path, problem); }

    // Copies the current scope along with the path, because by the time the reference is resolved
    // scope_ has moved on to other files. owner_ and field_ let a later override cancel this
    // entry.
    void deferReference(const std::string& path, const std::string& reference, Assign assign) override {
        deferred_.push_back(Deferred{scope_, path, reference, std::move(assign), owner_, field_, false});
    }

    std::shared_ptr<void> loadAsset(std::type_index type, const std::string& name, std::string& problem) override {
        return Resources::loadAny(type, name, problem);
    }

    bool appending() const override { return appending_; }

private:
    // Shared by pointer, because queued references and wires go on using a scope after the build
    // has left its file. root is filled in when the file's root object is made, and holders of the
    // same scope see it.
    struct Scope {
        const SceneFile* file;
        std::shared_ptr<const void> keep;  // keeps the file alive until references are resolved
        GameObject* root;                  // what "./" starts from; null in a scene file
    };
    // A reference read from a file but not yet set. dead marks one whose field was read again by
    // an override; it is skipped, not erased, so the positions counted by resolved_ stay valid.
    struct Deferred {
        std::shared_ptr<Scope> scope;
        std::string path;
        std::string reference;
        Assign assign;
        const Component* owner;
        const FieldInfo* field;
        bool dead;
    };

    bool ok() const { return error_.empty(); }

    // Asks every component built so far which deferred objects it needs before it wakes, and
    // builds those into this load.
    bool buildNeededContent() {
        // Walks the built trees with a list of its own instead of recursion. Requests are gathered
        // before anything is built, since building adds objects to the very trees being walked.
        std::vector<GameObject*> wanted;
        std::vector<Transform*> todo;
        for (auto& r : created_)
            if (GameObject* g = r.get()) todo.push_back(&g->transform());
        while (!todo.empty()) {
            Transform* t = todo.back();
            todo.pop_back();
            for (auto& c : t->gameObject().components())
                if (c) c->deferredContentNeeded(wanted);
            for (size_t i = 0; i < t->childCount(); ++i) todo.push_back(t->child(i));
        }
        // Several components may ask for the same object. The first build clears its deferred
        // content, so the later requests pass over it.
        for (GameObject* g : wanted)
            if (g && g->deferredContent() && !buildInto(*g)) return false;
        // Sets the references that the content just built has added; those set before are not
        // visited again.
        return resolveAll();
    }

    // Builds a stored line as if the build were still at the place where it was written: the
    // line's stack and scope are put in force, then the caller's are put back. The same code
    // serves a build of its own and a load that is still running.
    bool buildInto(GameObject& g) {
        auto line = std::static_pointer_cast<DeferredLine>(g.deferredContent());
        // Cleared before building, so the object is no longer deferred whatever happens next. line
        // holds its own share and stays valid.
        g.setDeferredContent(nullptr);
        if (line->hadRoot && !line->root)
            return failRaw(line->file->label + ": " + line->path + ": the object its paths start from is gone");
        auto savedScope = scope_;
        auto savedStack = stack_;
        stack_ = line->stack;
        scope_ = std::make_shared<Scope>(Scope{line->file, line->keep, line->root.get()});
        // The first make() call takes this object instead of creating one. For a prefab line that
        // call comes from the prefab's root entry, so the placeholder itself becomes the
        // instance's root.
        reuse_ = &g;
        std::vector<GameObject*> out;
        buildEntry(line->entry, line->path, g.transform().parent(), out, line->depth, false);
        // Still set if the entry failed before reaching make(); cleared so that no later object is
        // built into the placeholder.
        reuse_ = nullptr;
        // The wires above the line reach its content now that it exists, innermost first as in
        // a build done at once.
        for (auto it = line->wires.rbegin(); it != line->wires.rend() && ok(); ++it) {
            // Each list is applied under the scope it was written in, so its "./" paths and
            // messages belong to that file and not to the deferred line's.
            scope_ = std::make_shared<Scope>(Scope{it->file, it->keep, it->root.get()});
            wire(g, it->bindings, it->path);
        }
        scope_ = savedScope;
        stack_ = std::move(savedStack);
        return ok();
    }

    // Keeps the first problem and drops later ones, so callers may add a general message after a
    // precise one. It returns false to let callers report and leave in one statement. A message
    // reads "content/scenes/A.json: objects[2].layer: expected a layer number 0..31, found 40".
    bool fail(const Scope& scope, const std::string& path, const std::string& problem) {
        if (error_.empty()) error_ = scope.file->label + (path.empty() ? "" : ": " + path) + ": " + problem;
        return false;
    }
    // For messages that already name their file; putting the current scope's label in front would
    // name a second one.
    bool failRaw(const std::string& message) {
        if (error_.empty()) error_ = message;
        return false;
    }
    static SceneLoadResult failed(const std::string& message) {
        SceneLoadResult r;
        r.error = message;
        return r;
    }

    template <class Build>
    SceneLoadResult run(Build&& build) {
        // The shared frame of a load: build the entries, set their references, then build the
        // deferred content that components need before waking. Each step runs after the one before
        // it succeeded, and error_ decides the outcome.
        SceneLoadResult result;
        {
            std::optional<Engine::ActivationBatch> batch(std::in_place, engine_);
            if (build() && ok() && resolveAll()) buildNeededContent();
            if (!ok()) {
                // Nothing has woken yet: take the half-built objects down without a callback.
                for (auto it = created_.rbegin(); it != created_.rend(); ++it)
                    if (GameObject* g = it->get()) engine_.destroyImmediate(*g);
                batch.reset();
                result.error = error_;
                return result;
            }
            result.roots = created_;
            // Called while the batch is still open: the objects are complete and their references
            // set, but none has woken. The batch ends with the block right after this, and the
            // waking follows.
            if (loader_.beforeWake) loader_.beforeWake(result.roots);
        }
        result.ok = true;
        return result;
    }

    // Files are kept by the loader, so a part included many times is parsed once. loadFromText()
    // stores its text in the same table, which makes the text win over a file of that name.
    // Failures are not kept, and a hit leaves failure untouched.
    std::shared_ptr<const SceneFile> fileFor(const std::string& n, std::string& err, SceneFile::Failure* failure) {
        if (auto it = loader_.files_.find(n); it != loader_.files_.end()) return it->second;
        auto file = SceneFile::read(n, err, failure);
        if (file) loader_.files_[n] = file;
        return file;
    }

    GameObject& make(const std::string& name, Transform* parent) {
        if (GameObject* r = reuse_) {  // a deferred line is built into the object that stood for it
            reuse_ = nullptr;
            r->setName(name);
            return *r;
        }
        GameObject& g = engine_.createObject(name, parent);
        // Records just the objects directly under the loader's parent. Deeper ones hang below
        // these, so the list serves both as the result's roots and as what to take down on
        // failure.
        if (parent == loader_.parent_) created_.emplace_back(&g);
        return g;
    }

    // Whether a prefab's file is there; asked of the disk once per name and load (a level names
    // the same few prefabs hundreds of times).
    bool prefabExists(const std::string& n) {
        if (present_.count(n)) return true;
        if (!Resources::resolve(n, {".json"})) return false;
        // Only a file that was found is remembered; a missing one ends the load anyway.
        present_.insert(n);
        return true;
    }

    // Must be asked before the file is opened and pushed, while the stack holds just the files
    // around it. Prefabs and includes share one stack, so a cycle through both kinds is found too.
    bool cycle(const std::string& n, const std::string& what, const std::string& at) {
        auto it = std::find(stack_.begin(), stack_.end(), n);
        if (it == stack_.end()) return false;
        fail(*scope_, at, what + " cycle: " + chain(stack_, static_cast<size_t>(it - stack_.begin()), n));
        return true;
    }

    // --- Entries ---------------------------------------------------------------------------
    bool buildEntries(json::Value list, const std::string& path, Transform* parent, std::vector<GameObject*>& out,
                      int depth) {
        // Stops at the first entry that fails, since nothing built after it would be kept.
        if (!list.isArray()) return fail(*scope_, path, "expected a list, found " + detail::describeType(list));
        for (size_t i = 0; i < list.size() && ok(); ++i) buildEntry(list[i], index(path, i), parent, out, depth, false);
        return ok();
    }

    // Sends an entry to the include, prefab or plain path. fileRoot says that the object made here
    // is the one "./" starts from in the current file. The object goes into out; an include puts
    // its own entries there instead, which may be none or several.
    bool buildEntry(json::Value e, const std::string& path, Transform* parent, std::vector<GameObject*>& out, int depth,
                    bool fileRoot) {
        if (!ok()) return false;
        // Entering a prefab or an include also adds a level, so depth grows faster than the
        // visible hierarchy. Level 200 is still built and 201 is refused.
        if (depth > kMaxDepth)
            return fail(*scope_, path, "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
        if (!e.isObject()) return fail(*scope_, path, "expected an object entry, found " + detail::describeType(e));
        if (e.has("include")) return include(e, path, parent, out, depth);
        GameObject* g = e.has("prefab") ? buildInstance(e, path, parent, depth, fileRoot)
                                        : buildPlain(e, path, parent, depth, fileRoot);
        if (g) out.push_back(g);
        return ok();
    }

    // Builds in a fixed order: header, components, children, then wires. A null result means that
    // error_ is set; objects already made are left for the caller's clean-up. Keys are checked
    // before the object is made, so a misspelt one is reported before any work is done.
    GameObject* buildPlain(json::Value e, const std::string& path, Transform* parent, int depth, bool fileRoot) {
        for (size_t i = 0; i < e.size(); ++i)
            if (const std::string_view k = e.keyAt(i); !isHeaderKey(k) && k != "components" && k != "children" &&
                                                      k != "wire" && k != "deferChildren") {
                fail(*scope_, join(path, std::string(k)), "unknown key \"" + std::string(k) + "\" in an object entry");
                return nullptr;
            }
        std::string name = "GameObject";
        if (e.has("name")) {
            auto s = e["name"].getString();
            if (!s) {
                fail(*scope_, join(path, "name"), "expected a string, found " + detail::describeType(e["name"]));
                return nullptr;
            }
            name = *s;
        }
        GameObject& g = make(name, parent);
        // Set before the children are built, because deferred lines among them copy this root when
        // they are stored.
        if (fileRoot) scope_->root = &g;
        if (!applyHeader(g, e, path)) return nullptr;
        if (e.has("components")) {
            json::Value list = e["components"];
            const std::string at = join(path, "components");
            if (!list.isArray()) {
                fail(*scope_, at, "expected a list, found " + detail::describeType(list));
                return nullptr;
            }
            for (size_t i = 0; i < list.size(); ++i)
                if (!addComponent(g, list[i], index(at, i))) return nullptr;
        }
        bool defer = false;
        if (e.has("deferChildren")) {
            auto b = e["deferChildren"].getBool();
            if (!b) {
                fail(*scope_, join(path, "deferChildren"),
                     "expected true or false, found " + detail::describeType(e["deferChildren"]));
                return nullptr;
            }
            defer = *b;
        }
        if (e.has("children")) {
            // Visible to deferEntries() while the children are built. A placeholder has no
            // components for the wire to reach yet, so each deferred line takes a copy and applies
            // it when built.
            if (e.has("wire")) wires_.push_back(Wire{scope_, e["wire"], join(path, "wire")});
            std::vector<GameObject*> kids;
            const bool built =
                defer ? deferEntries(e["children"], join(path, "children"), g, kids, depth + 1)
                      : buildEntries(e["children"], join(path, "children"), &g.transform(), kids, depth + 1);
            // Popped before the result is looked at, so the list stays balanced on failure too.
            if (e.has("wire")) wires_.pop_back();
            if (!built) return nullptr;
        }
        // Comes after the children because wire() walks the finished subtree; run earlier, it
        // would reach this object's components alone.
        if (e.has("wire") && !wire(g, e["wire"], join(path, "wire"))) return nullptr;
        return &g;
    }

    // The children of a "deferChildren" parent. A line with "active": false and a name stands as
    // an empty object with its header until it is activated (or a component asks for it before
    // waking, see Component::deferredContentNeeded); any other line is built at once. A missing
    // prefab file is still reported now.
    bool deferEntries(json::Value list, const std::string& path, GameObject& parent, std::vector<GameObject*>& out,
                      int depth) {
        if (!list.isArray()) return fail(*scope_, path, "expected a list, found " + detail::describeType(list));
        for (size_t i = 0; i < list.size() && ok(); ++i) {
            json::Value e = list[i];
            const std::string at = index(path, i);
            // Asks for "active" to be exactly false. A missing or mistyped value makes the line
            // build at once, where applyHeader() reports the wrong type.
            const bool deferrable =
                e.isObject() && !e.has("include") && e["active"].getBool() == std::optional<bool>(false);
            if (!deferrable) {
                buildEntry(e, at, &parent.transform(), out, depth, false);
                continue;
            }
            auto name = e["name"].getString();
            if (!name) return fail(*scope_, join(at, "name"), "a line its parent defers needs a name");
            // Checks that the file is there, so a wrong name fails the load and not some later
            // activation. What the prefab holds is read when the line is built.
            if (e.has("prefab")) {
                auto pname = e["prefab"].getString();
                if (!pname || pname->empty())
                    return fail(*scope_, join(at, "prefab"),
                                "expected a prefab name, found " + detail::describeType(e["prefab"]));
                const std::string n = SceneFile::normalise(*pname);
                if (!prefabExists(n))
                    return fail(*scope_, join(at, "prefab"), "no such file " + SceneFile::labelFor(n));
            }
            GameObject& g = make(*name, &parent.transform());
            // The placeholder has its real name, tag, layer and transform from the start, so it
            // can be found by path and activated like a finished object.
            if (!applyHeader(g, e, at)) return false;
            auto line = std::make_shared<DeferredLine>();
            // The line takes the file, its keeper and a Ref to the root, not the Scope itself:
            // Scope::root is a plain pointer, and the object may be destroyed before the line is
            // built.
            line->file = scope_->file;
            line->keep = scope_->keep;
            line->root = Ref<GameObject>(scope_->root);
            line->hadRoot = scope_->root != nullptr;
            line->entry = e;
            line->path = at;
            line->depth = depth;
            line->stack = stack_;
            for (const Wire& w : wires_)
                line->wires.push_back(DeferredLine::Wire{w.scope->file, w.scope->keep, Ref<GameObject>(w.scope->root),
                                                         w.bindings, w.path});
            g.setDeferredContent(std::move(line));
            out.push_back(&g);
        }
        return ok();
    }

    // Builds the prefab first and then changes it in this order: header, components, overrides,
    // children, wires. Later steps win, so if "components" and "overrides" both set a field on the
    // same component, the override's value stays. Added children come last and are not there yet
    // when override paths are looked up.
    GameObject* buildInstance(json::Value e, const std::string& path, Transform* parent, int depth, bool fileRoot) {
        for (size_t i = 0; i < e.size(); ++i)
            if (const std::string_view k = e.keyAt(i); !isHeaderKey(k) && k != "prefab" && k != "components" &&
                                                      k != "children" && k != "overrides" && k != "params" &&
                                                      k != "wire") {
                fail(*scope_, join(path, std::string(k)), "unknown key \"" + std::string(k) + "\" in a prefab instance");
                return nullptr;
            }
        const std::string at = join(path, "prefab");
        auto pname = e["prefab"].getString();
        if (!pname || pname->empty()) {
            fail(*scope_, at, "expected a prefab name, found " + detail::describeType(e["prefab"]));
            return nullptr;
        }
        const std::string n = SceneFile::normalise(*pname);
        // Asked before the prefab is loaded, so a prefab that names itself is reported with the
        // chain of files that leads to it.
        if (cycle(n, "prefab", at)) return nullptr;
        // Checked apart from the load so that the message points at the entry with the wrong name.
        if (!prefabExists(n)) {
            fail(*scope_, at, "no such file " + SceneFile::labelFor(n));
            return nullptr;
        }
        std::string err;
        auto prefab = Resources::load<Prefab>(n, err);
        if (!prefab) {
            failRaw(err);
            return nullptr;
        }
        // Values for a prefab that declares no parameters would have no effect, so they are an
        // error.
        if (e.has("params") && !prefab_params::declares(prefab->root())) {
            fail(*scope_, join(path, "params"), SceneFile::labelFor(n) + " takes no parameters");
            return nullptr;
        }
        std::vector<GameObject*> out;
        // The instance's own scope is back in force when this returns, so the steps below report
        // against the file the instance is written in and resolve "./" there.
        GameObject* root = buildPrefabRoot(*prefab, parent, out, depth, e["params"], join(path, "params"));
        if (!root) return nullptr;
        // When a file's root entry is itself an instance, "./" in that file starts from the
        // instance's root. The prefab's own references keep their own scope.
        if (fileRoot) scope_->root = root;
        if (!applyHeader(*root, e, path)) return nullptr;
        if (e.has("components")) {
            json::Value list = e["components"];
            const std::string cat = join(path, "components");
            if (!list.isArray()) {
                fail(*scope_, cat, "expected a list, found " + detail::describeType(list));
                return nullptr;
            }
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string ci = index(cat, i);
                auto type = list[i]["type"].getString();
                // An entry whose type the root already has changes that component; another type
                // adds a new one. With "Button" on the prefab's root, {"type": "Button",
                // "enabled": false} switches that button off and does not attach a second.
                Component* existing = type ? root->getComponentByName(*type) : nullptr;
                const TypeInfo* info = existing ? Registry::instance().typeOf(*existing) : nullptr;
                if (existing && info) {
                    if (!readFields(*existing, *info, list[i], ci, true)) return nullptr;
                } else if (!addComponent(*root, list[i], ci)) {
                    return nullptr;
                }
            }
        }
        if (e.has("overrides") && !applyOverrides(*root, e["overrides"], join(path, "overrides"))) return nullptr;
        if (e.has("children")) {
            std::vector<GameObject*> kids;
            if (!buildEntries(e["children"], join(path, "children"), &root->transform(), kids, depth + 1))
                return nullptr;
        }
        if (e.has("wire") && !wire(*root, e["wire"], join(path, "wire"))) return nullptr;
        return root;
    }

    // A prefab with parameters is expanded (once per set of values) into a plain prefab first.
    std::shared_ptr<const Prefab> expanded(const Prefab& prefab, json::Value given, const std::string& givenAt) {
        // Two instances with the same values share one expansion, kept by the loader. An instance
        // of "prefabs/Door" without values has the key "prefabs/Door|", and each different set of
        // values gets a key of its own.
        const std::string key = prefab.name() + "|" + (given.isNull() ? std::string() : given.dump());
        if (auto it = loader_.expanded_.find(key); it != loader_.expanded_.end()) return it->second;
        std::string text, err;
        const std::string at = scope_->file->label + (givenAt.empty() ? "" : ": " + givenAt);
        if (!prefab_params::expand(prefab.file(), prefab.root(), prefab.rootPath(), given, at, text, err)) {
            failRaw(err);
            return nullptr;
        }
        auto file = std::make_shared<SceneFile>();
        // The expanded copy keeps the original's name and label, so cycle checks still recognise
        // the prefab and messages name the file that exists on disk.
        file->name = prefab.file().name;
        file->label = prefab.file().label;
        json::ParseError pe;
        if (!json::Document::parse(text, file->document, pe)) {
            failRaw(prefab.file().label + ": the expanded prefab does not parse: " + pe.message);
            return nullptr;
        }
        auto p = Prefab::fromFile(std::move(file), err);
        if (!p) {
            failRaw(err);
            return nullptr;
        }
        loader_.expanded_[key] = p;
        return p;
    }

    // Builds a prefab's root in a scope and stack entry of its own, so "./" inside the prefab
    // starts at the prefab's root. It returns that root, or null with error_ set. given carries
    // the instance's parameter values and is null when there are none.
    GameObject* buildPrefabRoot(const Prefab& source, Transform* parent, std::vector<GameObject*>& out, int depth,
                                json::Value given = {}, const std::string& givenAt = {}) {
        // Holds the expanded prefab until the end of the call. After that, the scope's share of
        // the file is what queued references rely on.
        std::shared_ptr<const Prefab> keep;
        if (prefab_params::declares(source.root())) {
            keep = expanded(source, given, givenAt);
            if (!keep) return nullptr;
        }
        const Prefab& prefab = keep ? *keep : source;
        auto saved = scope_;
        stack_.push_back(prefab.name());
        scope_ = std::make_shared<Scope>(Scope{&prefab.file(), prefab.sharedFile(), nullptr});
        const size_t before = out.size();
        // An include could give no object or several, while a prefab has to have exactly one root.
        if (prefab.root().has("include"))
            fail(*scope_, join(prefab.rootPath(), "include"), "a prefab's root cannot be an include");
        else
            buildEntry(prefab.root(), prefab.rootPath(), parent, out, depth + 1, true);
        // Put back on failure as well, so the caller goes on with its own file whichever way the
        // build went.
        scope_ = saved;
        stack_.pop_back();
        if (!ok()) return nullptr;
        if (out.size() != before + 1) {
            failRaw(prefab.file().label + ": the prefab built no root object");
            return nullptr;
        }
        return out.back();
    }

    // Builds the objects of another file as if they were written here: they get the same parent
    // and go into the same list. The new scope has no root, so "./" inside the included file is
    // looked up from the scene's roots.
    bool include(json::Value e, const std::string& path, Transform* parent, std::vector<GameObject*>& out, int depth) {
        // Other keys are refused because an include makes no object of its own that a name or
        // position could apply to.
        for (const std::string& k : e.keys())
            if (k != "include") return fail(*scope_, join(path, k), "an include entry takes nothing but \"include\"");
        const std::string at = join(path, "include");
        auto name = e["include"].getString();
        if (!name || name->empty())
            return fail(*scope_, at, "expected a file name, found " + detail::describeType(e["include"]));
        const std::string n = SceneFile::normalise(*name);
        if (cycle(n, "include", at)) return false;
        std::string err;
        // A missing file is reported at the entry that asks for it; a file that is there but does
        // not parse is reported under its own label.
        SceneFile::Failure why = SceneFile::Failure::None;
        auto file = fileFor(n, err, &why);
        if (!file)
            return why == SceneFile::Failure::Missing ? fail(*scope_, at, "no such file " + SceneFile::labelFor(n))
                                                      : failRaw(err);
        auto saved = scope_;
        stack_.push_back(n);
        scope_ = std::make_shared<Scope>(Scope{file.get(), file, nullptr});
        json::Value objects = file->root()["objects"];
        if (!objects.isArray())
            fail(*scope_, "objects",
                 "an included file holds {\"objects\": [...]}, found " + detail::describeType(objects));
        else
            buildEntries(objects, "objects", parent, out, depth + 1);
        scope_ = saved;
        stack_.pop_back();
        return ok();
    }

    // Sets just the keys that are present and leaves the rest, so the same code serves new
    // objects, prefab instances and overrides. Keys that do not belong to the header are skipped
    // here, as the callers have checked them.
    bool applyHeader(GameObject& g, json::Value e, const std::string& path) {
        const size_t count = e.size();
        for (size_t i = 0; i < count; ++i) {
            const std::string_view key = e.keyAt(i);
            if (!isHeaderKey(key)) continue;
            const std::string k(key);
            json::Value v = e.valueAt(i);
            const std::string at = join(path, k);
            if (k == "name" || k == "tag") {
                auto s = v.getString();
                if (!s) return fail(*scope_, at, "expected a string, found " + detail::describeType(v));
                if (k == "name")
                    g.setName(*s);
                else
                    g.setTag(*s);
            } else if (k == "layer") {
                auto l = v.getInt();
                // The message shows the number when there is one, so 32 gives "found 32", and a
                // value of another kind is described by its type.
                if (!l || *l < 0 || *l > 31)
                    return fail(
                        *scope_, at,
                        "expected a layer number 0..31, found " + (l ? std::to_string(*l) : detail::describeType(v)));
                g.setLayer(static_cast<int>(*l));
            } else if (k == "active") {
                auto b = v.getBool();
                if (!b) return fail(*scope_, at, "expected true or false, found " + detail::describeType(v));
                g.setActive(*b);
            } else if (k == "rotation") {
                Quat q;
                if (!FieldCodec<Quat>::read(q, v, *this, at)) return false;
                g.transform().setLocalRotation(q);
            } else {
                // Starts from the current value, so any part the reader does not set stays as it
                // was.
                Vec3 p = k == "scale" ? g.transform().localScale() : g.transform().localPosition();
                if (!FieldCodec<Vec3>::read(p, v, *this, at)) return false;
                if (k == "scale")
                    g.transform().setLocalScale(p);
                else
                    g.transform().setLocalPosition(p);
            }
        }
        return true;
    }

    // The component is attached before its fields are read, so references queued during the read
    // hold the address of the component that stays on the object.
    bool addComponent(GameObject& g, json::Value ce, const std::string& at) {
        if (!ce.isObject()) return fail(*scope_, at, "expected a component entry, found " + detail::describeType(ce));
        auto type = ce["type"].getString();
        if (!type)
            return fail(*scope_, join(at, "type"),
                        ce.has("type") ? "expected a component type name, found " + detail::describeType(ce["type"])
                                       : "a component entry needs a \"type\"");
        const TypeInfo* info = Registry::instance().find(*type);
        if (!info || !info->create) return fail(*scope_, join(at, "type"), "unknown component type \"" + *type + "\"");
        Component& c = g.attach(info->create());
        return readFields(c, *info, ce, at, false);
    }

    // Reads the fields in file order. overriding is true when the component already had values
    // from a prefab; the references queued by those are then cancelled for each field that is
    // replaced.
    bool readFields(Component& c, const TypeInfo& info, json::Value obj, const std::string& at, bool overriding) {
        if (!obj.isObject())
            return fail(*scope_, at, "expected an object of fields, found " + detail::describeType(obj));
        const size_t count = obj.size();
        for (size_t i = 0; i < count; ++i) {
            if (obj.keyAt(i) == "type") continue;
            const std::string key(obj.keyAt(i));
            const json::Value v = obj.valueAt(i);
            const std::string fat = join(at, key);
            // Belongs to the component itself and not to the described fields, so it is handled
            // before the lookup by name.
            if (key == "enabled") {
                auto b = v.getBool();
                if (!b) return fail(*scope_, fat, "expected true or false, found " + detail::describeType(v));
                c.setEnabled(*b);
                continue;
            }
            // "OnDie+": the bindings are added to the event's list instead of replacing it.
            const bool append = key.size() > 1 && key.back() == '+';
            // "OnDie+" looks up "OnDie". A lone "+" is too short to count as an addition and is
            // looked up as it stands.
            const std::string fname = append ? key.substr(0, key.size() - 1) : key;
            const FieldInfo* f = info.field(fname);
            if (!f) return fail(*scope_, fat, "unknown field \"" + fname + "\" for " + info.name);
            if (append && f->kind != FieldKind::Event)
                return fail(*scope_, fat, "only scene events can be added to with \"+\"; " + fname + " is not one");
            // If a prefab's field names "./Old" and the instance sets "./New", both references are
            // queued by now. Without the mark the old one would still be looked up, and the load
            // would fail if it no longer resolves.
            if (overriding && !append)  // the field is read again: what its first reading asked for no longer counts
                for (auto& d : deferred_)
                    if (d.owner == &c && d.field == f) d.dead = true;
            // Set around the read because deferReference() and appending() are called from inside
            // it and have no other way to know the component, the field and the mode.
            owner_ = &c;
            field_ = f;
            appending_ = append;
            const bool good = f->read(selfPointer(&c), v, *this, fat);
            // Cleared before the result is checked, so a failed read leaves no stale owner or mode
            // behind.
            appending_ = false;
            owner_ = nullptr;
            field_ = nullptr;
            // Shows up only if the reader gave no message of its own, since fail() keeps the first
            // one.
            if (!good) return fail(*scope_, fat, "invalid value");
        }
        return true;
    }

    // "wire": {"Type.Event": [bindings]} adds the bindings to that event of every component of that
    // type in the object's subtree, active or not: one line instead of one override per character.
    bool wire(GameObject& g, json::Value w, const std::string& path) {
        if (!w.isObject())
            return fail(*scope_, path,
                        "expected an object of \"Type.Event\": [bindings], found " + detail::describeType(w));
        // The key is split at its first dot: "Button.onClick" gives the type Button and the event
        // onClick. Unknown types and events are errors, but a subtree without such a component is
        // not, and the bindings then go nowhere.
        for (const std::string& key : w.keys()) {
            const std::string at = path + "[" + json::quote(key) + "]";
            const size_t dot = key.find('.');
            if (dot == std::string::npos)
                return fail(*scope_, at, "expected \"Type.Event\", such as \"Button.onClick\"");
            const std::string type = key.substr(0, dot), event = key.substr(dot + 1);
            const TypeInfo* info = Registry::instance().find(type);
            if (!info) return fail(*scope_, at, "unknown component type \"" + type + "\"");
            const FieldInfo* f = info->field(event);
            if (!f || f->kind != FieldKind::Event)
                return fail(*scope_, at, type + " has no scene event \"" + event + "\"");
            std::vector<Component*> found;
            collect(g.transform(), *info, found);
            for (Component* c : found) {
                owner_ = c;
                field_ = f;
                // Has the reader add to the event's list; without it, the wire would replace the
                // bindings the component already has.
                appending_ = true;
                const bool good = f->read(selfPointer(c), w[key], *this, at);
                appending_ = false;
                owner_ = nullptr;
                field_ = nullptr;
                if (!good) return fail(*scope_, at, "invalid value");
            }
        }
        return true;
    }

    // Visits the object itself, then its children, depth first. The description has to be the very
    // same one, so a component of a derived type with its own description is not picked up.
    static void collect(Transform& t, const TypeInfo& info, std::vector<Component*>& out) {
        for (auto& c : t.gameObject().components())
            if (Registry::instance().typeOf(*c) == &info) out.push_back(c.get());
        for (size_t i = 0; i < t.childCount(); ++i) collect(*t.child(i), info, out);
    }

    // "Body/Head#Sprite" sets fields of the Sprite on Body/Head, "#Sprite" does so on the prefab's
    // root, and "Body/Head" without a type changes that object's header. A leading "./" is
    // dropped, so "./Body" and "Body" name the same object.
    bool applyOverrides(GameObject& root, json::Value ov, const std::string& path) {
        if (!ov.isObject())
            return fail(*scope_, path,
                        "expected an object of \"path#Type\": {fields}, found " + detail::describeType(ov));
        for (const std::string& key : ov.keys()) {
            const std::string at = path + "[" + json::quote(key) + "]";
            std::string objPath = key, type;
            // Splits at the last "#", so an object name may contain one as long as a type follows
            // it.
            if (size_t hash = key.rfind('#'); hash != std::string::npos) {
                objPath = key.substr(0, hash);
                type = key.substr(hash + 1);
            }
            while (objPath.starts_with("./")) objPath.erase(0, 2);
            if (objPath == ".") objPath.clear();
            GameObject* target = &root;
            if (!objPath.empty()) {
                Transform* t = root.transform().find(objPath);
                if (!t) return fail(*scope_, at, "no object \"" + objPath + "\" inside the prefab");
                target = &t->gameObject();
            }
            json::Value v = ov[key];
            if (!v.isObject()) return fail(*scope_, at, "expected an object, found " + detail::describeType(v));
            if (type.empty()) {
                for (const std::string& k : v.keys())
                    if (!isHeaderKey(k))
                        return fail(*scope_, join(at, k), "unknown key \"" + k + "\" in an object override");
                if (!applyHeader(*target, v, at)) return false;
                continue;
            }
            Component* c = target->getComponentByName(type);
            const TypeInfo* info = c ? Registry::instance().typeOf(*c) : nullptr;
            // An override does not add a missing component; it fails, so a renamed type or object
            // inside the prefab is noticed.
            if (!c || !info) return fail(*scope_, at, "object '" + target->name() + "' has no component " + type);
            if (!readFields(*c, *info, v, at, true)) return false;
        }
        return true;
    }

    // --- References ------------------------------------------------------------------------
    void indexRoots() {
        // This load's own objects go into the lists first, so they win over objects of the same
        // name that were there before. Objects the loader ignores and those waiting to be
        // destroyed are left out.
        std::unordered_set<const GameObject*> skip;
        for (auto& r : loader_.ignored_)
            if (r) skip.insert(r.get());
        for (auto& r : created_)
            if (GameObject* g = r.get()) {
                byName_[g->name()].push_back(g);
                skip.insert(g);
            }
        for (GameObject* g : engine_.roots())
            if (!skip.count(g) && !g->destroyQueued()) byName_[g->name()].push_back(g);
    }

    // Finds the object for a reference and splits off its type, so "Canvas/Fire#Button" gives the
    // object Canvas/Fire and the type "Button". Null means that nothing fits the path.
    GameObject* resolvePath(const Scope& scope, const std::string& reference, std::string& typeName) {
        std::string p = reference;
        typeName.clear();
        // A "#" with a slash after it belongs to an object name: in "Room#2/Door" nothing is cut
        // off.
        if (size_t hash = p.rfind('#'); hash != std::string::npos && p.find('/', hash) == std::string::npos) {
            typeName = p.substr(hash + 1);
            p.resize(hash);
        }
        if (p == "." || p.starts_with("./")) {
            p = p.size() <= 2 ? std::string() : p.substr(2);
            // Without a root the path goes on as one from the scene, so "./Street/Lamp" in a scene
            // file is searched as "Street/Lamp".
            if (scope.root) {
                if (p.empty()) return scope.root;
                Transform* t = scope.root->transform().find(p);
                return t ? &t->gameObject() : nullptr;
            }
        }
        if (p.starts_with("/")) p.erase(0, 1);
        if (p.empty()) return nullptr;
        const size_t slash = p.find('/');
        const std::string first = p.substr(0, slash);
        const std::string rest = slash == std::string::npos ? std::string() : p.substr(slash + 1);
        auto it = byName_.find(first);
        if (it == byName_.end()) return nullptr;
        // Several roots may share a name. The first one that has the rest of the path below it is
        // taken, not simply the first one.
        for (GameObject* g : it->second) {
            if (rest.empty()) return g;
            if (Transform* t = g->transform().find(rest)) return &t->gameObject();
        }
        return nullptr;
    }

    // Where a path from the scene root stops at an object whose content is not built: what the
    // reference is refused for, or empty.
    std::string deferredOnPath(const std::string& reference) {
        std::string p = reference;
        if (size_t hash = p.rfind('#'); hash != std::string::npos && p.find('/', hash) == std::string::npos)
            p.resize(hash);
        if (p == "." || p.starts_with("./")) return {};
        if (p.starts_with("/")) p.erase(0, 1);
        const size_t slash = p.find('/');
        auto it = byName_.find(p.substr(0, slash));
        if (it == byName_.end() || it->second.empty()) return {};
        // Follows the path one name at a time, so that it can stop at the object that is not
        // built. For "Canvas/Shop/Buy" with Shop deferred, the walk passes Canvas, reaches
        // "Canvas/Shop" and names that in the text.
        Transform* t = &it->second.front()->transform();
        std::string walked = p.substr(0, slash);
        for (size_t start = slash;;) {
            if (t->gameObject().deferredContent())
                return "; \"" + walked + "\" is built only when it is activated (its parent defers its children), so " +
                       "nothing inside it can be named from outside it";
            if (start == std::string::npos) return {};
            const size_t next = p.find('/', start + 1);
            const std::string part =
                p.substr(start + 1, next == std::string::npos ? std::string::npos : next - start - 1);
            t = t->find(part);
            if (!t) return {};
            walked += "/" + part;
            start = next;
        }
    }

    bool resolveAll() {
        // Returning here when nothing is waiting also spares the pass over the engine's roots in
        // loads without references.
        if (resolved_ >= deferred_.size()) return true;
        if (!indexed_) indexRoots();
        indexed_ = true;
        // resolved_ lives on between calls, so a second call after more content was built handles
        // the new references only. It stays on the failing one, as the load ends there.
        for (; resolved_ < deferred_.size(); ++resolved_) {
            auto& d = deferred_[resolved_];
            if (d.dead) continue;
            std::string typeName;
            GameObject* g = resolvePath(*d.scope, d.reference, typeName);
            if (!g)
                return fail(*d.scope, d.path,
                            "unresolved reference \"" + d.reference + "\"" + deferredOnPath(d.reference));
            std::string problem;
            // The object was found but did not suit the field, for example because it lacks the
            // wanted component. If it is a placeholder, the component may be missing just because
            // its content is not built, so that explanation is given first.
            if (!d.assign(g, typeName, problem)) {
                const std::string why = deferredOnPath(d.reference);
                return fail(*d.scope, d.path,
                            !why.empty()      ? "reference \"" + d.reference + "\" does not fit" + why
                            : problem.empty() ? "reference \"" + d.reference + "\" does not fit"
                                              : problem);
            }
        }
        return true;
    }

    SceneLoader& loader_;
    Engine& engine_;
    std::shared_ptr<Scope> scope_;
    std::vector<std::string> stack_;  // files being built, outermost first (for cycles)
    // Refs and not pointers, because an object may be destroyed before the list is used.
    std::vector<Ref<GameObject>> created_;
    std::vector<Deferred> deferred_;
    // Root objects by name, the load's own first; filled once by indexRoots() when the first
    // reference is resolved.
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::unordered_set<std::string> present_;  // prefab files found in this load
    bool indexed_ = false;
    size_t resolved_ = 0;  // deferred_ before this index are set
    GameObject* reuse_ = nullptr;
    struct Wire {
        std::shared_ptr<Scope> scope;
        json::Value bindings;
        std::string path;
    };
    std::vector<Wire> wires_;  // "wire" lists of the entries being built, outermost first
    const Component* owner_ = nullptr;
    const FieldInfo* field_ = nullptr;
    bool appending_ = false;
    std::string error_;
};

SceneLoader::SceneLoader(Engine& engine) : engine_(engine) {
    // Components may name prefabs in their fields without anyone registering a loader.
    detail::noteAssetType<Prefab>();
    // Set only when the engine has none, so a hook installed earlier stays. The functions capture
    // nothing, so they go on working after this loader is gone.
    if (!engine_.methodInvoker)
        engine_.methodInvoker = [](Component& c, const std::string& method) {
            return callMethod(c, method, Arg::none());
        };
    if (!engine_.deferredContentBuilder)
        engine_.deferredContentBuilder = [](GameObject& g) {
            std::string error;
            // Activation has no caller to hand the error to, so it is logged, and the object stays
            // as an empty placeholder.
            if (!buildDeferredContent(g, &error)) Log::error("'" + g.name() + "' stays empty: " + error);
        };
}

SceneLoadResult SceneLoader::buildDeferred(GameObject& object) {
    // A SceneBuild holds the error, the queues and the name index of one run, so each call makes a
    // fresh one. What may be shared between runs, such as parsed files and expansions, is kept by
    // the loader.
    SceneBuild build(*this);
    return build.buildDeferred(object);
}

bool buildDeferredContent(GameObject& object, std::string* error) {
    // An object with nothing to build, or one that belongs to no engine, counts as done. error is
    // written on failure only and may be null.
    if (!object.deferredContent() || !object.engine()) return true;
    SceneLoader loader(*object.engine());
    SceneLoadResult r = loader.buildDeferred(object);
    if (!r && error) *error = r.error;
    return r.ok;
}

SceneLoadResult SceneLoader::load(const std::string& name) {
    SceneBuild build(*this);
    return build.loadFile(name);
}

// Treats the text as the file of that name. Problems in it are reported before it is stored, so a
// bad text does not replace a good one.
SceneLoadResult SceneLoader::loadFromText(const std::string& name, const std::string& text) {
    auto file = std::make_shared<SceneFile>();
    file->name = SceneFile::normalise(name);
    file->label = SceneFile::labelFor(file->name);
    json::ParseError pe;
    if (!json::Document::parse(text, file->document, pe)) {
        SceneLoadResult r;
        r.error = file->label + ": " + pe.message;
        return r;
    }
    if (!file->root().isObject()) {
        SceneLoadResult r;
        r.error = file->label + ": expected an object at the top, found " + detail::describeType(file->root());
        return r;
    }
    // load() finds the text here through fileFor() and does not look on disk. It stays for later
    // loads by this loader, includes of the same name among them.
    files_[file->name] = file;
    return load(file->name);
}

SceneLoadResult SceneLoader::instantiate(const Prefab& prefab) {
    SceneBuild build(*this);
    return build.instantiate(prefab);
}

// Reads the files and prefabs that a scene names without creating objects, so a later load finds
// them in memory. seen is shared by the whole walk, and each name is followed once.
bool SceneLoader::preload(const std::string& name, std::string& error) {
    std::vector<std::string> seen;
    return preloadFile(SceneFile::normalise(name), "", seen, error);
}

bool SceneLoader::preloadFile(const std::string& n, const std::string& from, std::vector<std::string>& seen,
                              std::string& error) {
    if (std::find(seen.begin(), seen.end(), n) != seen.end()) return true;  // cycles are reported by the build
    // Noted before the file is read, so files that include each other end the walk instead of
    // repeating it.
    seen.push_back(n);
    std::shared_ptr<const SceneFile> file;
    if (auto it = files_.find(n); it != files_.end()) {
        file = it->second;
    } else {
        SceneFile::Failure why = SceneFile::Failure::None;
        file = SceneFile::read(n, error, &why);
        if (!file) {
            // from is the place that asked, such as "content/scenes/A.json: objects[0].include".
            // The first file has no such place and keeps the message of the read.
            if (why == SceneFile::Failure::Missing && !from.empty())
                error = from + ": no such file " + SceneFile::labelFor(n);
            return false;
        }
        files_[n] = file;
    }
    json::Value top = file->root();
    // A file without "objects" is itself one entry, with an empty path.
    return preloadEntries(*file, top.has("objects") ? top["objects"] : top, top.has("objects") ? "objects" : "", seen,
                          error);
}

// Accepts a list or a single entry and follows includes, prefabs and children. Entries with the
// wrong shape are passed over, so that the build can report them with its fuller messages.
bool SceneLoader::preloadEntries(const SceneFile& file, json::Value entries, const std::string& path,
                                 std::vector<std::string>& seen, std::string& error) {
    auto visit = [&](json::Value e, const std::string& at) -> bool {
        if (!e.isObject()) return true;  // the build reports malformed entries
        if (auto inc = e["include"].getString()) {
            if (!preloadFile(SceneFile::normalise(*inc), file.label + ": " + join(at, "include"), seen, error))
                return false;
        }
        // Prefabs are walked here as written, before their parameters are expanded, so a name that
        // begins with "$" or "=" is not looked up as a file.
        if (auto pre = e["prefab"].getString(); pre && !pre->starts_with("$") && !pre->starts_with("=")) {
            const std::string n = SceneFile::normalise(*pre);
            if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
                seen.push_back(n);
                if (!Resources::resolve(n, {".json"})) {
                    error = file.label + ": " + join(at, "prefab") + ": no such file " + SceneFile::labelFor(n);
                    return false;
                }
                auto prefab = Resources::load<Prefab>(n, error);
                if (!prefab) return false;
                // Goes on with the prefab's own file and root path, so a missing file deeper down
                // is reported where it is named and not at the instance.
                if (!preloadEntries(prefab->file(), prefab->root(), prefab->rootPath(), seen, error)) return false;
            }
        }
        if (e.has("children") && !preloadEntries(file, e["children"], join(at, "children"), seen, error)) return false;
        return true;
    };
    if (entries.isArray()) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (!visit(entries[i], index(path, i))) return false;
        return true;
    }
    return visit(entries, path);
}

}  // namespace platform
