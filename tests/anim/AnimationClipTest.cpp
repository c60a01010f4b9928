/*
 * Tests clips on their own, with no scene and no file access. JSON text goes through parse(),
 * where bad input must give a null clip and a precise message, and good input is checked field by
 * field. Other clips are built in code, then sampled or asked for the events in a span of time.
 * Rotation samples arrive as a Vec4 in x, y, z, w order while Quat is constructed with w first, so
 * the tests reorder the parts before comparing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/AnimationClip.hpp"

using namespace platform;

namespace {

// A row pairs one broken text with the place and the words its error must give.
struct BadClip {
    const char* what;
    const char* json;
    const char* path;     // JSON path the message must name ("" for the top)
    const char* problem;  // words the message must contain
};

// From the unknown wrap mode onwards the rows have a valid length of 1, so the complaint is about
// the fault named in the row. It also puts a key at 1.5 or an event at 2 outside the clip.
const BadClip kBadClips[] = {
    {"not json", "{\"length\": 1,", "", "line"},
    {"top is a list", "[1, 2]", "", "expected an object at the top"},
    {"no length", "{\"tracks\": []}", "length", "greater than 0"},
    {"zero length", "{\"length\": 0}", "length", "greater than 0"},
    {"length as text", "{\"length\": \"1\"}", "length", "greater than 0"},
    {"unknown wrap", "{\"length\": 1, \"wrapMode\": \"Forever\"}", "wrapMode", "unknown wrap mode \"Forever\""},
    {"unknown top field", "{\"length\": 1, \"loop\": true}", "loop", "unknown field"},
    {"tracks not a list", "{\"length\": 1, \"tracks\": {}}", "tracks", "expected a list"},
    {"unknown property", R"({"length": 1, "tracks": [{"path": "A", "property": "position", "keys": [[0, 1, 2, 3]]}]})",
     "tracks[0].property", "unknown property \"position\""},
    {"property and field both",
     R"({"length": 1, "tracks": [{"property": "active", "component": "Light", "field": "range", "keys": [[0, true]]}]})",
     "tracks[0]", "either"},
    {"field without component", R"({"length": 1, "tracks": [{"field": "range", "keys": [[0, 1]]}]})",
     "tracks[0].component", "component type"},
    {"no keys", R"({"length": 1, "tracks": [{"path": "A", "property": "localScale", "keys": []}]})", "tracks[0].keys",
     "non-empty"},
    {"short vector key",
     R"({"length": 1, "tracks": [{"property": "localPosition", "keys": [[0, 1, 2, 3], [0.5, 1, 2]]}]})",
     "tracks[0].keys[1]", "[time, x, y, z]"},
    {"text in a key", R"({"length": 1, "tracks": [{"property": "localRotation", "keys": [[0, 1, "a", 3]]}]})",
     "tracks[0].keys[0][2]", "expected a number"},
    {"key past the end", R"({"length": 1, "tracks": [{"property": "localPosition", "keys": [[1.5, 0, 0, 0]]}]})",
     "tracks[0].keys[0][0]", "outside the clip"},
    {"keys going backwards",
     R"({"length": 1, "tracks": [{"property": "localPosition", "keys": [[0.5, 0, 0, 0], [0.2, 0, 0, 0]]}]})",
     "tracks[0].keys[1][0]", "backwards"},
    {"active key not a bool", R"({"length": 1, "tracks": [{"path": "A", "property": "active", "keys": [[0, 1]]}]})",
     "tracks[0].keys[0][1]", "true or false"},
    {"unknown interpolation",
     R"({"length": 1, "tracks": [{"property": "localScale", "interpolation": "cubic", "keys": [[0, 1, 1, 1]]}]})",
     "tracks[0].interpolation", "unknown interpolation"},
    {"event without method", R"({"length": 1, "events": [{"time": 0.5}]})", "events[0].method", "method name"},
    {"event past the end", R"({"length": 1, "events": [{"time": 2, "method": "Hit"}]})", "events[0].time",
     "outside the clip"},
    {"event with two arguments", R"({"length": 1, "events": [{"time": 0, "method": "Hit", "int": 1, "string": "a"}]})",
     "events[0]", "one argument"},
    {"event int not whole", R"({"length": 1, "events": [{"time": 0, "method": "Hit", "int": 1.5}]})", "events[0].int",
     "whole number"},
    {"event unknown field", R"({"length": 1, "events": [{"time": 0, "method": "Hit", "arg": 1}]})", "events[0].arg",
     "unknown field"},
};

}  // namespace

TEST(AnimationClipTest, MalformedClipsFailWithFilePathAndProblem) {
    for (const BadClip& c : kBadClips) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = AnimationClip::parse(c.json, "anim/bad.json", error);
        EXPECT_EQ(clip, nullptr);
        // Finding the prefix at position 0 means the message starts with the file name.
        EXPECT_EQ(error.rfind("anim/bad.json: ", 0), 0u) << error;
        std::string path = c.path;
        if (path == "tracks[0].interpolation") path = "tracks[0].interpolation";
        // The first two rows fail before any field is reached, so they have no path to look for.
        if (!path.empty()) {
            // The separators on both sides force a whole match: "tracks[0]" is not satisfied by a
            // message about "tracks[0].property".
            EXPECT_NE(error.find(": " + path + ": "), std::string::npos) << error;
        }
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST(AnimationClipTest, ParsesTracksEventsAndNameFromFile) {
    const char* text = R"({
        "length": 2, "wrapMode": "PingPong",
        "tracks": [
          {"path": "Hips/Spine", "property": "localRotation", "keys": [[0, 0, 0, 0], [2, 0, 90, 0]]},
          {"path": "", "property": "localPosition", "interpolation": "step", "keys": [[0, 0, 1, 0], [1, 0, 2, 0]]},
          {"path": "Muzzle", "component": "Light", "field": "intensity", "keys": [[0, 4], [2, 0]]}
        ],
        "events": [{"time": 1.5, "method": "B", "string": "x"}, {"time": 0.5, "method": "A", "float": 0.25}]
    })";
    std::string error;
    auto clip = AnimationClip::parse(text, "/content/anim/guard_walk.json", error);
    ASSERT_NE(clip, nullptr) << error;
    // The name is the file's stem, with folder and extension dropped.
    EXPECT_EQ(clip->name(), "guard_walk");
    EXPECT_EQ(clip->wrapMode(), WrapMode::PingPong);
    ASSERT_EQ(clip->tracks().size(), 3u);
    // A track given by component and field has no named property, so it is stored as Float and its
    // value is read from x when sampled.
    EXPECT_EQ(clip->tracks()[2].property, TrackProperty::Float);
    EXPECT_EQ(clip->tracks()[2].component, "Light");
    ASSERT_EQ(clip->events().size(), 2u);
    // The text lists B at 1.5 before A at 0.5, so this order cannot come from the input.
    EXPECT_EQ(clip->events()[0].method, "A") << "events are kept in time order";
    EXPECT_EQ(clip->events()[0].argument.kind, Arg::Kind::Float);
    EXPECT_EQ(clip->events()[1].argument.s, "x");

    // Rotation is interpolated as a quaternion: halfway through a 90° yaw is 45°.
    Vec4 q = clip->tracks()[0].sample(1.0f);
    EXPECT_NEAR(math::angle(Quat(q.w, q.x, q.y, q.z), math::euler(0, 45, 0)), 0.0f, 0.1f);
    // Step keys hold their value until the next key.
    EXPECT_FLOAT_EQ(clip->tracks()[1].sample(0.99f).y, 1.0f);
    // The new value holds from the key's own time on, not just after it.
    EXPECT_FLOAT_EQ(clip->tracks()[1].sample(1.0f).y, 2.0f);
    // A quarter of the way from 4 to 0 is 3.
    EXPECT_FLOAT_EQ(clip->tracks()[2].sample(0.5f).x, 3.0f);
}

TEST(AnimationClipTest, RotationKeysTakeTheShortWayRound) {
    AnimationClip clip("turn", 1.0f);
    clip.addRotationKey("", 0.0f, {0, 170, 0});
    clip.addRotationKey("", 1.0f, {0, -170, 0});
    const Vec4 v = clip.tracks()[0].sample(0.5f);
    const Quat q(v.w, v.x, v.y, v.z);
    // From 170 to -170 the short way is 20 degrees through 180. Blending the angles as plain
    // numbers would pass through 0 and face the opposite way.
    EXPECT_NEAR(math::angle(q, math::euler(0, 180, 0)), 0.0f, 0.1f);
}

// Rotation tracks prepare each pair of keys once; the samples must match the plain slerp of the
// two keys, across the angles clips use, near-equal keys and keys on opposite hemispheres.
TEST(AnimationClipTest, RotationSamplesMatchTheSlerpOfTheirKeys) {
    struct Pair {
        Vec3 from, to;
    };
    // The pairs run from identical keys to a turn of almost half a circle, where interpolation
    // formulas are most likely to lose precision.
    const Pair pairs[] = {
        {{0, 0, 0}, {0, 0, 0}},          {{0, 0, 0}, {0, 0.01f, 0}},     {{0, 0, 0}, {0, 0.1f, 0}},
        {{-25, 0, 0}, {20, 0, 0}},       {{10, 40, -5}, {-60, 100, 30}}, {{0, 0, 0}, {100, 0, 0}},
        {{0, 170, 0}, {0, -170, 0}},     {{0, 0, 0}, {0, 179.9f, 0}},    {{45, 45, 45}, {-45, -135, 80}},
    };
    // (At a key itself the track gives the key as written, which may be the slerp's end negated.)
    const float fractions[] = {0.0f, 1e-4f, 0.1f, 0.25f, 0.5f, 0.77f, 0.999f};
    for (const Pair& p : pairs) {
        AnimationClip clip("c", 2.0f);
        // The first key is not at 0 and the two segments last 1.0 and 0.5, so mixing up clip time
        // with the fraction inside a segment would show. Returning to the first rotation also
        // tests each pair in reverse.
        clip.addRotationKey("", 0.5f, p.from);
        clip.addRotationKey("", 1.5f, p.to);
        clip.addRotationKey("", 2.0f, p.from);
        const AnimationTrack& t = clip.tracks()[0];
        for (int seg = 0; seg < 2; ++seg) {
            // The keys are read back from the track instead of being rebuilt from the angles, so
            // both sides start from the same quaternions, signs included.
            const Keyframe& a = t.keys[static_cast<size_t>(seg)];
            const Keyframe& b = t.keys[static_cast<size_t>(seg) + 1];
            const Quat qa(a.value.w, a.value.x, a.value.y, a.value.z);
            const Quat qb(b.value.w, b.value.x, b.value.y, b.value.z);
            for (float f : fractions) {
                const Quat want = math::slerp(qa, qb, f);
                // In the second segment a fraction of 0.5 is time 1.5 + 0.5 * 0.5 = 1.75.
                const Vec4 got = t.sample(a.time + (b.time - a.time) * f);
                const Vec4 w(want.x, want.y, want.z, want.w);
                // The check is per component, so a negated quaternion fails here although it
                // stands for the same rotation.
                for (int i = 0; i < 4; ++i)
                    EXPECT_NEAR(got[i], w[i], 2e-6f) << "keys " << p.from.x << "," << p.from.y << "," << p.from.z
                                                     << " to " << p.to.x << "," << p.to.y << "," << p.to.z
                                                     << " segment " << seg << " at " << f;
            }
        }
    }
}

TEST(AnimationClipTest, AKeyChangedAfterSamplingIsSampledAnew) {
    AnimationClip clip("c", 1.0f);
    clip.addRotationKey("", 0.0f, {0, 0, 0});
    clip.addRotationKey("", 1.0f, {0, 90, 0});
    // Tracks are fetched again on each call, so no reference is held while keys are being added.
    auto yaw = [&] {
        const Vec4 v = clip.tracks()[0].sample(0.5f);
        return math::eulerAngles(Quat(v.w, v.x, v.y, v.z)).y;
    };
    // This first sample matters beyond its value: it makes the track prepare the key pair that the
    // following edits must invalidate.
    EXPECT_NEAR(yaw(), 45.0f, 1e-3f);
    clip.addRotationKey("", 1.0f, {0, 40, 0});  // same time: replaces the key
    // Half of the new 40; a stale pair would still give 45.
    EXPECT_NEAR(yaw(), 20.0f, 1e-3f);
    clip.addRotationKey("", 0.5f, {0, 10, 0});
    // The new key sits exactly at the sampled time, so its own 10 comes back instead of the 20 the
    // outer keys would give.
    EXPECT_NEAR(yaw(), 10.0f, 1e-3f);
}

// Neighbouring frames share a boundary, and the events at 0.5 and 1.0 fall right on one, so this
// is where a double count would appear.
TEST(AnimationClipTest, EventSpansNeverCountAnEventTwice) {
    AnimationClip clip("c", 1.0f, WrapMode::Loop);
    clip.addEvent(0.0f, "start");
    clip.addEvent(0.5f, "mid");
    clip.addEvent(1.0f, "end");
    struct Case {
        WrapMode mode;
        double to;
        int expected;  // calls over the playhead moving from 0 to `to` in 0.25 s frames
    };
    // Ping-pong over 4 seconds meets the start at 0, 2 and 4, the middle at 0.5, 1.5, 2.5 and 3.5,
    // and the end at 1 and 3. The clamped clip stays at its end for two more seconds without
    // counting that event again.
    const Case cases[] = {
        // start at 0, 1, 2, 3; mid at 0.5, 1.5, 2.5; the end first comes round at 1
        {WrapMode::Loop, 3.0, 4 + 3 + 3},
        // ping-pong: mid twice per round trip, each end once per visit
        {WrapMode::PingPong, 4.0, 3 + 4 + 2},
        {WrapMode::ClampForever, 3.0, 3},
        {WrapMode::Once, 1.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wrapModeName(c.mode));
        // Matches from successive frames pile up in this one list, so its final size is the total
        // for the whole run.
        std::vector<const AnimationEvent*> out;
        double t = 0.0;
        bool first = true;
        // 0.25 is exact in binary, so t lands precisely on the event times and the 3-second cases
        // take exactly 12 frames.
        while (t < c.to) {
            // The mode comes from the case, not from the clip, which was made with Loop. The first
            // flag is true for the opening frame alone, which lets the event at time 0 count
            // although no earlier span led up to it.
            clip.collectEvents(t, t + 0.25, first, c.mode, out);
            first = false;
            t += 0.25;
        }
        EXPECT_EQ(static_cast<int>(out.size()), c.expected);
    }
}
