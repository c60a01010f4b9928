/*
 * Writes object trees as text that can be compared line by line. dumpObjectTrees() hands each root
 * to TreeDump::object(), which writes the header, the transform and the components, then recurses
 * into the children. Field values are written by the described fields themselves, with the
 * TreeDump passed along as the context that names objects and assets. The set of dumped roots
 * decides where paths begin, so the same tree reads the same wherever it hangs in a scene.
 */
#include "platform/scene/SceneDump.hpp"

#include <algorithm>
#include <set>

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"

namespace platform {

namespace {

class TreeDump : public DumpContext {
public:
    explicit TreeDump(const std::vector<const GameObject*>& roots) : roots_(roots.begin(), roots.end()) {}

    // Builds the path from the object upwards. If HUD is dumped while it hangs under Canvas, its
    // FireButton becomes "HUD/FireButton": the walk adds HUD and stops because it is a root. HUD
    // itself stops at Canvas, which holds a dumped root, and stays "HUD".
    std::string objectPath(const GameObject& object) const override {
        std::string path = segment(object);
        for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
            const GameObject& g = t->gameObject();
            if (isRootHolder(g)) break;
            path = segment(g) + "/" + path;
            if (roots_.count(&g)) break;
        }
        return path;
    }

    std::string assetName(const void* asset) const override { return Resources::nameOf(asset); }

    void object(const GameObject& g, std::string& out) const {
        out += objectPath(g) + "\n";
        out += "  name ";
        detail::dumpString(g.name(), out);
        out += ", tag ";
        detail::dumpString(g.tag(), out);
        out += ", layer " + std::to_string(g.layer()) + ", active " + (g.activeSelf() ? "true" : "false");
        if (g.deferredContent()) out += ", content deferred (not built)";
        out += "\n";
        const Transform& t = g.transform();
        const Vec3 p = t.localPosition(), s = t.localScale();
        const Quat q = t.localRotation();
        const float pf[3] = {p.x, p.y, p.z}, sf[3] = {s.x, s.y, s.z}, qf[4] = {q.x, q.y, q.z, q.w};
        out += "  position ";
        detail::dumpFloats(pf, 3, out);
        out += ", rotation quat";
        detail::dumpFloats(qf, 4, out);
        out += ", scale ";
        detail::dumpFloats(sf, 3, out);
        out += "\n";
        for (const auto& c : g.components()) {
            // Components waiting to be destroyed are left out, as they are no longer part of what
            // the scene builds.
            if (!c || c->destroyQueued()) continue;
            out += "  " + c->typeName() + ", enabled " + (c->enabled() ? "true" : "false") + "\n";
            const TypeInfo* type = Registry::instance().typeOf(*c);
            if (!type) {
                out += "    (no description)\n";
                continue;
            }
            // Sorts pointers, so the type's own field order stays untouched.
            std::vector<const FieldInfo*> fields;
            for (auto& f : type->fields) fields.push_back(&f);
            std::sort(fields.begin(), fields.end(),
                      [](const FieldInfo* a, const FieldInfo* b) { return a->name < b->name; });
            for (const FieldInfo* f : fields) {
                out += "    " + f->name + ": ";
                f->dump(selfPointer(c.get()), *this, out);
                out += "\n";
            }
        }
        for (const Transform* child : t.children()) object(child->gameObject(), out);
    }

private:
    // The name, with its index among same-named siblings when it is not the only one.
    std::string segment(const GameObject& g) const {
        // The index counts same-named siblings, not positions: among Row, Gap, Row the last is
        // "Row[1]". Dumped roots keep their bare name, whatever siblings they have.
        const Transform* parent = g.transform().parent();
        if (!parent || roots_.count(&g)) return g.name();
        int index = 0, same = 0;
        for (const Transform* sibling : parent->children()) {
            if (sibling->gameObject().name() != g.name()) continue;
            if (&sibling->gameObject() == &g) index = same;
            ++same;
        }
        return same > 1 ? g.name() + "[" + std::to_string(index) + "]" : g.name();
    }
    // The parent of a dumped root: paths stop below it.
    bool isRootHolder(const GameObject& g) const {
        for (const GameObject* r : roots_)
            if (const Transform* p = r->transform().parent(); p && &p->gameObject() == &g) return true;
        return false;
    }

    std::set<const GameObject*> roots_;
};

}  // namespace

std::string dumpObjectTrees(const std::vector<const GameObject*>& roots) {
    TreeDump dump(roots);
    std::string out;
    for (const GameObject* r : roots)
        if (r) dump.object(*r, out);
    return out;
}

}  // namespace platform
