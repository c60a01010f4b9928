/*
 * Keeps a table of component types that can be looked up by name or by C++ type, and uses it to
 * create components, fill their fields from JSON, copy and print those fields, and call methods by
 * name. slot() sets up an entry, which must be there before create, readObject or callMethod can
 * find anything for that type. The readers in detail turn JSON into field values and report
 * problems through the LoadContext with a path, returning false rather than throwing. References
 * to scene objects cannot be filled in while reading, so event bindings queue callbacks that
 * complete them later. The dump functions write the same kinds of value back as text, in a form
 * that does not depend on registration order.
 */
#include "platform/scene/Registry.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/Log.hpp"

namespace platform {

// Gives the bare class name, without namespaces: a type that demangles to "platform::Door" becomes
// "Door". If demangling fails, the raw type name goes through the same trimming.
std::string Registry::classNameOf(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the unique_ptr must release it with free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// Walks the keys of the JSON object, not the list of fields, so a field the JSON leaves out keeps
// the value it already has in self. self must point to an object of the type this TypeInfo
// describes, since it is passed on as void*.
bool TypeInfo::readObject(void* self, const json::Value& object, LoadContext& ctx, const std::string& path,
                          bool allowUnknown) const {
    bool ok = true;
    const size_t n = object.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string key(object.keyAt(i));
        const FieldInfo* f = field(key);
        // With allowUnknown the key is skipped silently; otherwise it is reported below and
        // reading goes on, so one load can show several mistakes.
        if (!f && allowUnknown) continue;
        const std::string at = path.empty() ? key : path + "." + key;
        if (!f) {
            ctx.error(at, "unknown field \"" + key + "\" for " + name);
            ok = false;
            continue;
        }
        // The read comes before "&& ok" on purpose: the other way round, the first failure would
        // short-circuit and the later fields would be neither read nor checked.
        ok = f->read(self, object.valueAt(i), ctx, at) && ok;
    }
    return ok;
}

// Hands both whole objects to each field's copy, so dst and src must both be of the described
// type. The map goes along for fields whose copy depends on what was cloned to what.
void TypeInfo::copyFields(void* dst, const void* src, const CloneMap& map) const {
    for (auto& f : fields) f.copy(dst, src, map);
}

void TypeInfo::dumpFields(const void* self, const DumpContext& ctx, std::string& out) const {
    // Sorts pointers by name and leaves fields itself in order, so the text stays the same when a
    // component describes its fields in another sequence.
    std::vector<const FieldInfo*> sorted;
    for (auto& f : fields) sorted.push_back(&f);
    std::sort(sorted.begin(), sorted.end(), [](const FieldInfo* a, const FieldInfo* b) { return a->name < b->name; });
    out += "{";
    for (size_t i = 0; i < sorted.size(); ++i) {
        out += i ? ", " : "";
        out += sorted[i]->name + ": ";
        sorted[i]->dump(self, ctx, out);
    }
    out += "}";
}

// Built on the first call, so code that runs during static initialisation in another file still
// gets a constructed registry.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

// Returns the entry for a name, emptied of fields and methods and ready to be described. Calling
// it again for the same name reuses the TypeInfo object, so describing a type twice does not
// double its fields and pointers from find() stay valid.
TypeInfo& Registry::slot(const std::string& name, std::type_index type) {
    auto& p = byName_[name];
    if (!p) p = std::make_unique<TypeInfo>();
    p->name = name;
    p->type = type;
    p->fields.clear();
    p->methods.clear();
    // byType_ only borrows the pointer; byName_ owns the TypeInfo. Entries live on the heap, so
    // growing either map does not move them.
    byType_[type] = p.get();
    return *p;
}

const TypeInfo* Registry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Returns null when the name is unknown or the type has no create function; callers must check.
std::unique_ptr<Component> Registry::create(const std::string& name) const {
    const TypeInfo* t = find(name);
    if (!t || !t->create) return nullptr;
    auto c = t->create();
    // The component carries its registered name from here on; the error texts and dumps below
    // print it through typeName().
    c->typeName_ = t->name;
    return c;
}

Component* Registry::addTo(GameObject& object, const std::string& name) const {
    auto c = create(name);
    if (!c) return nullptr;
    // Ownership passes to the object; the returned pointer is only a view of the attached
    // component.
    return &object.attach(std::move(c));
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : byName_) out.push_back(n);
    return out;
}

// Only logs the clash; it does not stop the field from being registered.
void reservedFieldName(const std::string& name) {
    Log::error("a component describes a field named \"" + name + "\", which scene files use for the entry itself");
}

// Tries the target first, then the other components of its object in order, and calls the first
// one that has the method. Returns false, with a debug message, when none has it.
bool callMethod(Component& target, const std::string& method, const Arg& arg) {
    const TypeInfo* t = Registry::instance().typeOf(target);
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m) {
        // Look on the other components of the same object, as a message sent to the object would.
        for (auto& c : target.gameObject().components()) {
            if (c.get() == &target) continue;
            const TypeInfo* ot = Registry::instance().typeOf(*c);
            if (const MethodInfo* om = ot ? ot->method(method) : nullptr) {
                om->call(selfPointer(c.get()), arg);
                // Leaving right after the call means the loop does not touch the component list
                // again, so a method that adds or removes components cannot upset the iteration.
                return true;
            }
        }
        Log::debug("no method '" + method + "' on '" + target.gameObject().name() + "' (" + target.typeName() + ")");
        return false;
    }
    m->call(selfPointer(&target), arg);
    return true;
}

namespace detail {

std::string describeType(const json::Value& v) {
    switch (v.type()) {
        case json::Type::Null:
            return "null";
        case json::Type::Bool:
            return "a boolean";
        case json::Type::Int:
        case json::Type::Float:
            return "a number";
        case json::Type::String:
            return "a string";
        case json::Type::Array:
            return "a list";
        case json::Type::Object:
            return "an object";
    }
    // Reached only if type() yields a value outside the cases above.
    return "a value";
}

// On failure dst is left as it was, so a default survives a bad value.
bool readFloat(float& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
    auto d = v.getNumber();
    if (!d) {
        ctx.error(path, "expected a number, found " + describeType(v));
        return false;
    }
    dst = static_cast<float>(*d);
    return true;
}

// Reads exactly n numbers, or up to n with allowFewer, in which case the slots past the end of the
// list keep what dst held before. A bad element stops the read, but the elements before it have
// already been written.
bool readFloats(float* dst, int n, const json::Value& v, LoadContext& ctx, const std::string& path, bool allowFewer) {
    if (!v.isArray() || (static_cast<int>(v.size()) != n && !(allowFewer && static_cast<int>(v.size()) < n))) {
        ctx.error(path, "expected a list of " + std::to_string(n) + " numbers, found " + describeType(v) +
                            (v.isArray() ? " of " + std::to_string(v.size()) : ""));
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        const json::Value e = v[i];
        if (auto d = e.getNumber()) {
            dst[i] = static_cast<float>(*d);
            continue;
        }
        // readFloat is called here because it must fail on this element: getNumber has just given
        // nothing, so it reports the error with the index in the path and returns false.
        return readFloat(dst[i], e, ctx, path + "[" + std::to_string(i) + "]");  // says what is wrong
    }
    return true;
}

// Accepts a hex string or a list of 3 or 4 numbers. List values are taken as they are, without
// clamping, and dst changes only on success.
bool readColor(Color& dst, const json::Value& v, LoadContext& ctx, const std::string& path) {
    if (auto s = v.getString()) {
        const std::string& h = *s;
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (h.size() == 7 || h.size() == 9) {
            if (h[0] == '#') {
                // Alpha starts at 1, so "#RRGGBB" comes out opaque.
                float comp[4] = {1, 1, 1, 1};
                bool good = true;
                // i steps over digit pairs after the '#': in "#8e9aa0" i = 0 reads "8e", i = 2
                // reads "9a" and i = 4 reads "a0"; at i = 6 the size of 7 ends the loop. Nine
                // characters allow one more pass, which fills alpha.
                for (size_t i = 0; i + 1 < h.size(); i += 2) {
                    const int hi = hex(h[i + 1]), lo = i + 2 < h.size() ? hex(h[i + 2]) : -1;
                    if (hi < 0 || lo < 0) {
                        good = false;
                        break;
                    }
                    // For "8e" this is 8 * 16 + 14 = 142, stored as 142 / 255. dumpColor repeats
                    // this exact division to recognise such values, so the two must stay in step.
                    comp[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
                }
                if (good) {
                    dst = Color(comp[0], comp[1], comp[2], comp[3]);
                    return true;
                }
            }
        }
        ctx.error(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + h + "\"");
        return false;
    }
    if (v.isArray() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        // allowFewer lets a list of three through and leaves c[3] at the 1 set above.
        if (!readFloats(c, 4, v, ctx, path, true)) return false;
        dst = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    ctx.error(path, "expected a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\"), found " + describeType(v));
    return false;
}

// Reads what can be known now (method, plain arguments) into dst and queues the object references
// for later. The queued callbacks keep a pointer to the vector itself, so dst must stay at the
// same address until they have run.
bool readEventBindings(std::vector<EventBinding>& dst, const json::Value& v, LoadContext& ctx,
                       const std::string& path) {
    if (!v.isArray()) {
        ctx.error(path, "expected a list of {target, method, argument}, found " + describeType(v));
        return false;
    }
    // A binding is reached by its index: the list may grow (an added binding) before references resolve.
    const size_t base = ctx.appending() ? dst.size() : 0;
    if (!ctx.appending()) dst.clear();
    // All slots are made at once, and a rejected entry keeps its default slot, so indexes match
    // the JSON list. Appending one binding to a list of two gives base 2, and the new entry goes
    // to slot 2.
    dst.resize(base + v.size());
    std::vector<EventBinding>* list = &dst;
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
        const json::Value b = v[i];
        const std::string at = path + "[" + std::to_string(i) + "]";
        const size_t slotIndex = base + i;
        auto target = b["target"].getString();
        auto method = b["method"].getString();
        if (!b.isObject() || !target || !method) {
            ctx.error(at, "a binding needs \"target\" and \"method\" strings");
            ok = false;
            continue;
        }
        for (const std::string& k : b.keys())
            if (k != "target" && k != "method" && k != "argument") {
                ctx.error(at + "." + k, "unknown field \"" + k + "\" in an event binding");
                ok = false;
            }
        // Usable only within this pass; the callbacks use list and slotIndex because a later
        // resize may move the elements.
        EventBinding* slot = &dst[slotIndex];
        slot->method = *method;
        const json::Value arg = b["argument"];
        if (b.has("argument")) {
            slot->hasArgument = true;
            switch (arg.type()) {
                case json::Type::Bool:
                    slot->argument = Arg::ofBool(arg.asBool());
                    break;
                case json::Type::Int:
                    slot->argument = Arg::ofInt(static_cast<int>(arg.asInt()));
                    break;
                case json::Type::Float:
                    slot->argument = Arg::ofFloat(static_cast<float>(arg.asNumber()));
                    break;
                case json::Type::String:
                    slot->argument = Arg::ofString(arg.asString());
                    break;
                case json::Type::Object: {
                    // {"object": "Path"} passes an object of the scene.
                    auto objPath = arg["object"].getString();
                    if (!objPath) {
                        ctx.error(at + ".argument", "an object argument is written {\"object\": \"Path\"}");
                        ok = false;
                        break;
                    }
                    // The kind is set now, while the object pointer is filled in by the callback.
                    slot->argument.kind = Arg::Kind::Object;
                    ctx.deferReference(at + ".argument", *objPath,
                                       [list, slotIndex](GameObject* g, const std::string&, std::string&) {
                                           (*list)[slotIndex].argument.obj = Ref<GameObject>(g);
                                           return true;
                                       });
                    break;
                }
                default:
                    // An explicit null argument ends here and counts as no argument.
                    slot->hasArgument = false;
                    break;
            }
        }
        const std::string methodName = *method;
        // Queued after an object argument's reference, so if references resolve in queue order,
        // checkArg below sees the object already in place.
        ctx.deferReference(
            at + ".target", *target,
            [list, slotIndex, methodName](GameObject* g, const std::string& typeName, std::string& problem) {
                Component* c = nullptr;
                if (!typeName.empty()) {
                    c = g->getComponentByName(typeName);
                } else {
                    // The first component that has the method.
                    for (auto& comp : g->components()) {
                        const TypeInfo* t = Registry::instance().typeOf(*comp);
                        if (t && t->method(methodName)) {
                            c = comp.get();
                            break;
                        }
                    }
                }
                if (!c) {
                    problem = "object '" + g->name() + "' has no component" +
                              (typeName.empty() ? " with method " + methodName : " " + typeName);
                    return false;
                }
                const TypeInfo* t = Registry::instance().typeOf(*c);
                // Needed for the named-component branch, where nothing has yet shown that the
                // component has the method; the search branch has checked it already.
                if (!t || !t->method(methodName)) {
                    problem = c->typeName() + " has no method " + methodName;
                    return false;
                }
                const EventBinding& slot = (*list)[slotIndex];
                // The argument type is tested only if the binding has one and the method supplies
                // a check. The target is set after this, so a rejected binding keeps an empty
                // target.
                if (const MethodInfo* m = t->method(methodName); slot.hasArgument && m->checkArg) {
                    const std::string wrong = m->checkArg(slot.argument);
                    if (!wrong.empty()) {
                        problem = "argument of " + c->typeName() + "." + methodName + ": " + wrong;
                        return false;
                    }
                }
                (*list)[slotIndex].target = Ref<Component>(c);
                return true;
            });
    }
    return ok;
}

// Writes the shortest digits that read back to the same value. single picks the precision: a float
// 0.1 prints as "0.1", while the same value printed as a double would be "0.10000000149011612".
void dumpFloat(double v, bool single, std::string& out) {
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    if (v == 0) v = 0;  // -0 reads as 0
    // Ample room: the shortest form of a double takes at most 24 characters.
    char buf[64];
    const auto r =
        single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v)) : std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void dumpString(const std::string& s, std::string& out) { out += json::quote(s); }

void dumpFloats(const float* v, int n, std::string& out) {
    out += "[";
    for (int i = 0; i < n; ++i) {
        out += i ? ", " : "";
        dumpFloat(v[i], true, out);
    }
    out += "]";
}

void dumpColor(const Color& c, std::string& out) {
    // "#rrggbbaa" when every channel is one a hex colour reads as; the numbers otherwise.
    const float ch[4] = {c.r, c.g, c.b, c.a};
    int bytes[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const float scaled = ch[i] * 255.0f;
        // Written as a negated range test so that NaN, which fails every comparison, also falls
        // back to plain numbers.
        if (!(scaled >= 0.0f && scaled <= 255.0f)) return dumpFloats(ch, 4, out);
        bytes[i] = static_cast<int>(std::lround(scaled));
        // Exact comparison is intended, so hex never hides a rounding. A channel of 0.5 scales to
        // 127.5 and rounds to 128, but 128 / 255 is about 0.502, so the colour is written as
        // numbers; 0.2 gives 51 and passes.
        if (static_cast<float>(bytes[i]) / 255.0f != ch[i]) return dumpFloats(ch, 4, out);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "\"#%02x%02x%02x%02x\"", bytes[0], bytes[1], bytes[2], bytes[3]);
    out += buf;
}

// A full mask is one word; otherwise the set layers are listed in rising order, such as "layers[0,
// 3]". An empty mask gives "layers[]".
void dumpLayerMask(const LayerMask& m, std::string& out) {
    if (m == LayerMask::everything()) {
        out += "everything";
        return;
    }
    out += "layers[";
    bool first = true;
    for (int l = 0; l < 32; ++l)
        if (m.contains(l)) {
            out += first ? "" : ", ";
            out += std::to_string(l);
            first = false;
        }
    out += "]";
}

void dumpObjectReference(const GameObject* g, const DumpContext& ctx, std::string& out) {
    if (!g) {
        out += "null";
        return;
    }
    dumpString(ctx.objectPath(*g), out);
}

// Writes the object's path and the component's type as one quoted string joined by "#", or an
// unquoted null, so a missing reference cannot be confused with a path.
void dumpReference(const Component* c, const DumpContext& ctx, std::string& out) {
    if (!c) {
        out += "null";
        return;
    }
    dumpString(ctx.objectPath(c->gameObject()) + "#" + c->typeName(), out);
}

// Writes each binding like a call, for instance Door#Hinge.open(true). A target that is unset or
// gone prints as null, but its method and argument still appear.
void dumpBindings(const std::vector<EventBinding>& bindings, const DumpContext& ctx, std::string& out) {
    out += "[";
    for (size_t i = 0; i < bindings.size(); ++i) {
        const EventBinding& b = bindings[i];
        out += i ? ", " : "";
        const Component* target = b.target.get();
        out += target ? ctx.objectPath(target->gameObject()) + "#" + target->typeName() : std::string("null");
        out += "." + b.method + "(";
        // Without an argument the parentheses stay empty, whatever b.argument holds.
        if (b.hasArgument) {
            const Arg& a = b.argument;
            switch (a.kind) {
                case Arg::Kind::None:
                    break;
                case Arg::Kind::Bool:
                    out += a.b ? "true" : "false";
                    break;
                case Arg::Kind::Int:
                    out += std::to_string(a.i);
                    break;
                case Arg::Kind::Float:
                    dumpFloat(a.f, true, out);
                    break;
                case Arg::Kind::String:
                    dumpString(a.s, out);
                    break;
                case Arg::Kind::Object:
                    // The "object " prefix sets an object argument apart from a string argument,
                    // since both are then written as quoted text.
                    out += "object ";
                    dumpObjectReference(a.obj.get(), ctx, out);
                    break;
            }
        }
        out += ")";
    }
    out += "]";
}

}  // namespace detail
}  // namespace platform
