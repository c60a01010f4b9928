// The registry's names and field descriptions: what scene files see of a component type.
#include <gtest/gtest.h>

#include "platform/core/Component.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Registry.hpp"

using namespace platform;

namespace game {
struct Lamp : Behaviour {};
namespace detail {
struct Bulb : Behaviour {};
}  // namespace detail
}  // namespace game

namespace {
struct Fixture : Behaviour {};

// A member named differently in scene files, one read through a property, one by its own name.
struct Gauge : Behaviour {
    // LS_FIELD takes the field's name from the member, which is why the test below finds "level"
    // without a name being spelled out.
    float level = 0.0f;
    int type = 0;
    float checked_ = 0.0f;
    // Three ways to expose a member. Scene files see type as "gaugeType" and not as "type", and
    // checked_ goes through a setter that turns a negative value into 0, so -4 is stored as 0.
    static void describe(TypeBuilder<Gauge>& t) {
        t.LS_FIELD(level)
            .field("gaugeType", &Gauge::type)
            .property<float>(
                "checked", [](Gauge& g, const float& v) { g.checked_ = v < 0.0f ? 0.0f : v; },
                [](const Gauge& g) { return g.checked_; });
    }
};

// Gathers each problem as a "path: problem" line, so a failed read can print them all. References
// are dropped and assets come back null, which is enough here because Gauge has neither kind of
// field.
struct NoErrors : LoadContext {
    std::string problems;
    void error(const std::string& path, const std::string& problem) override {
        problems += path + ": " + problem + "\n";
    }
    void deferReference(const std::string&, const std::string&, Assign) override {}
    std::shared_ptr<void> loadAsset(std::type_index, const std::string&, std::string&) override { return nullptr; }
};
}  // namespace

TEST(Registry, ATypeIsNamedByItsClassWithoutNamespaces) {
    const struct {
        // A reference is fine here, since the type_info that typeid yields lives until the program
        // ends.
        const std::type_info& type;
        const char* name;
    } rows[] = {
        {typeid(game::Lamp), "Lamp"},
        {typeid(game::detail::Bulb), "Bulb"},
        {typeid(Fixture), "Fixture"},  // anonymous namespace
    };
    for (const auto& r : rows) EXPECT_EQ(Registry::classNameOf(r.type), r.name);
}

TEST(Registry, FieldsReadAndCopyThroughTheirMemberOrProperty) {
    Registry& registry = Registry::instance();
    registry.add<Gauge>();
    const TypeInfo* info = registry.find("Gauge");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->field("level"), nullptr);
    ASSERT_NE(info->field("gaugeType"), nullptr);
    EXPECT_EQ(info->field("type"), nullptr);

    json::Document doc;
    json::ParseError error;
    ASSERT_TRUE(json::Document::parse(R"({"level": 2.5, "gaugeType": 3, "checked": -4})", doc, error)) << error.message;
    Gauge g;
    NoErrors ctx;
    ASSERT_TRUE(info->readObject(selfPointer(&g), doc.root(), ctx, "gauge")) << ctx.problems;
    EXPECT_FLOAT_EQ(g.level, 2.5f);
    EXPECT_EQ(g.type, 3);
    EXPECT_FLOAT_EQ(g.checked_, 0.0f);  // through the setter's check

    // Gauge holds no object pointers, so handing back each object as it is satisfies copyFields
    // without affecting the result.
    struct NoRemap : CloneMap {
        Object* remap(Object* o) const override { return o; }
    } map;
    Gauge copy;
    // Reading left checked_ at 0, which is also what a new Gauge starts with. A value of 1.5 makes
    // a skipped copy visible.
    g.checked_ = 1.5f;
    info->copyFields(selfPointer(&copy), selfPointer(&g), map);
    EXPECT_FLOAT_EQ(copy.level, 2.5f);
    EXPECT_EQ(copy.type, 3);
    EXPECT_FLOAT_EQ(copy.checked_, 1.5f);
}
