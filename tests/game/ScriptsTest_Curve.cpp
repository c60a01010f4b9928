// The animation curve: keys with tangents or straight lines, wrap modes, and read from a scene.
#include "CharacterTest_Support.hpp"
#include "platform/anim/AnimationCurve.hpp"
#include "platform/core/GameObject.hpp"
#include "setpieces/LightBehaviorAuto.hpp"

using namespace platform;

namespace {

// The curve is held by value, so each case owns its keys and wrap modes and cannot disturb
// another.
struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float t;
    float expected;
};
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

// Keys are written as time, value, in tangent, out tangent. With flat tangents the curve is 3t² -
// 2t³, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625.
AnimationCurve flatTangents() { return AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}}); }
// Both values are 0, so the height comes from the out tangent alone: at t = 0.5 its weight is
// 0.125, and 0.125 * 3 = 0.375.
AnimationCurve steep() { return AnimationCurve({{0, 0, 0, 3}, {1, 0, 0, 0}}); }
// A line from 0 to 4 over two seconds, so inside the range the value is twice the time.
AnimationCurve looped(WrapMode pre, WrapMode post) {
    AnimationCurve c = AnimationCurve::Linear(0, 0, 2, 4);
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

class Curve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(Curve, EvaluatesAsItsKeysAndWrapModesSay) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(c.curve.evaluate(c.t), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Curve,
    ::testing::Values(CurveCase{"no_keys_is_zero", AnimationCurve{}, 0.5f, 0.0f},
                      CurveCase{"one_key_everywhere", AnimationCurve({{1, 7, 0, 0}}), -3.0f, 7.0f},
                      CurveCase{"on_a_key", flatTangents(), 1.0f, 1.0f},
                      CurveCase{"flat_tangents_ease_in_and_out", flatTangents(), 0.25f, 0.15625f},
                      CurveCase{"out_tangent_lifts_the_curve", steep(), 0.5f, 0.375f},
                      CurveCase{"linear_half_way", AnimationCurve::Linear(0, 2, 1, 0), 0.5f, 1.0f},
                      CurveCase{"clamped_before", looped(WrapMode::ClampForever, WrapMode::ClampForever), -1.0f, 0.0f},
                      CurveCase{"clamped_after", looped(WrapMode::ClampForever, WrapMode::ClampForever), 9.0f, 4.0f},
                      CurveCase{"loop_after", looped(WrapMode::Loop, WrapMode::Loop), 2.5f, 1.0f},
                      CurveCase{"loop_before", looped(WrapMode::Loop, WrapMode::Loop), -0.5f, 3.0f},
                      CurveCase{"ping_pong_after", looped(WrapMode::PingPong, WrapMode::PingPong), 3.5f, 1.0f},
                      CurveCase{"not_a_number_gives_the_first_key", AnimationCurve::Linear(0, 2, 1, 0), std::nanf(""),
                                2.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CurveOrder, KeysGivenOutOfOrderAreSorted) {
    // The second argument asks for straight lines. Once sorted, the keys rise from 0 to 10, which
    // puts 5 halfway.
    AnimationCurve c({{1, 10, 0, 0}, {0, 0, 0, 0}}, true);
    EXPECT_NEAR(c.evaluate(0.5f), 5.0f, 1e-4f);
}

struct CurveScene : peopletest::PeopleFixture {};

TEST_F(CurveScene, ALightCurveIsReadFromASceneFile) {
    // The keys are listed last first, so reading them must also put them in time order.
    // GraphScaleX 2 turns an elapsed 1.0 into 0.5 on the curve.
    GameObject* lamp = buildText("Lamp", R"({"name": "Lamp", "components": [
        {"type": "Light", "lightType": "Point"},
        {"type": "LightBehaviorAuto", "GraphScaleX": 2, "GraphScaleY": 0.5,
         "LightCurve": {"linear": true, "postWrapMode": "Loop",
                        "keys": [{"time": 1, "value": 0}, {"time": 0, "value": 1}]}}]})");
    ASSERT_NE(lamp, nullptr);
    auto* flicker = lamp->getComponent<LightBehaviorAuto>();
    ASSERT_NE(flicker, nullptr);
    EXPECT_TRUE(flicker->LightCurve.linear);
    ASSERT_EQ(flicker->LightCurve.keys.size(), 2u);
    EXPECT_NEAR(flicker->intensityAt(1.0f), 1.0f, 1e-4f);  // curve(0.5) = 0.5, divided by 0.5
}

TEST_F(CurveScene, AWrongKeyNamesWhereItIs) {
    auto prefab = prefabFromText("BadLamp", R"({"name": "BadLamp", "components": [
        {"type": "LightBehaviorAuto", "LightCurve": {"keys": [{"time": 0, "valu": 1}]}}]})");
    // The text itself is valid, so the prefab loads, and the misspelt key is reported when the
    // component's fields are read during instantiation.
    ASSERT_NE(prefab, nullptr);
    SceneLoader loader(*engine);
    auto r = loader.instantiate(*prefab);
    EXPECT_FALSE(r.ok);
    // The error must name the offending key, so that whoever wrote the scene can find it.
    EXPECT_NE(r.error.find("valu"), std::string::npos) << r.error;
}

}  // namespace
