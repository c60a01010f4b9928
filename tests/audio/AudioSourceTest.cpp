/*
 * Checks an AudioSource inside a live Engine: reading its fields from JSON, starting and stopping
 * with its object, moving the play position, and the samples the mixer gives out. The fixture
 * builds a fresh engine with one listener for each test and captures the log, so warnings can be
 * asserted. Timing rests on clips at 48000 Hz, where a step of 1/60 s covers 800 frames. Tests
 * either step the engine and read the position, or attach a device and call mix() to look at the
 * output.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioComponents.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"

using namespace platform;

namespace {

// One constant value in mono, so a mixed sample can be checked without knowing which frame it came
// from. At this rate 48000 frames last one second and 2400 last 0.05 s. A negative count must not
// be passed, as the cast to size_t would make it huge.
std::shared_ptr<AudioClip> clipOf(int64_t frames, float value = 0.5f) {
    return AudioClip::create("dc", 1, 48000, std::vector<float>(static_cast<size_t>(frames), value));
}

// Reads component fields the way the scene loader does, collecting the errors.
struct FieldReader : LoadContext {
    std::vector<std::string> errors;
    void error(const std::string& path, const std::string& problem) override {
        // Recording instead of stopping lets a single read report several bad fields, in the order
        // they were met.
        errors.push_back(path + ": " + problem);
    }
    // The JSON in these tests holds no references to other objects, so there is nothing to resolve
    // later.
    void deferReference(const std::string&, const std::string&, Assign) override {}
    std::shared_ptr<void> loadAsset(std::type_index type, const std::string& name, std::string& problem) override {
        return Resources::loadAny(type, name, problem);
    }
};

struct AudioSourceTest : ::testing::Test {
    Engine engine;
    // Points into the engine, so it is usable only from SetUp until the fixture goes away.
    AudioMixer* mixer = nullptr;
    LogCapture log;
    void SetUp() override {
        // Several tests provoke warnings on purpose. The console switch is global, hence the reset
        // in TearDown.
        Log::setConsole(false);
        mixer = &engine.system<AudioMixer>();
        engine.createObject("Ears").addComponent<AudioListener>();
    }
    void TearDown() override { Log::setConsole(true); }
};

}  // namespace

TEST_F(AudioSourceTest, FieldsReadFromSceneJson) {
    registerAudioComponents(Registry::instance());
    // Stored under the name the JSON uses, so the clip field resolves without a file on disk.
    Resources::put("audio/synth/alarm", clipOf(100));
    json::Document doc;
    json::ParseError perr;
    ASSERT_TRUE(json::Document::parse(R"({"clip": "audio/synth/alarm", "volume": 0.4, "pitch": 1.5, "loop": true,
        "mute": false, "spatialBlend": 1, "panStereo": -0.5, "minDistance": 3, "maxDistance": 80,
        "playOnAwake": false, "outputGroup": "Music", "ignoreListenerPause": true})",
                                      doc, perr))
        << perr.message;
    const TypeInfo* type = Registry::instance().find("AudioSource");
    ASSERT_TRUE(type);
    auto c = Registry::instance().create("AudioSource");
    auto* s = dynamic_cast<AudioSource*>(c.get());
    ASSERT_TRUE(s);
    FieldReader reader;
    EXPECT_TRUE(type->readObject(c.get(), doc.root(), reader, "objects[0].components[0]"));
    EXPECT_TRUE(reader.errors.empty());
    // The same pointer is expected: the field shares the stored clip.
    EXPECT_EQ(s->clip, Resources::load<AudioClip>("audio/synth/alarm"));
    EXPECT_FLOAT_EQ(s->volume, 0.4f);
    EXPECT_FLOAT_EQ(s->pitch, 1.5f);
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(s->panStereo, -0.5f);
    EXPECT_FLOAT_EQ(s->minDistance, 3.0f);
    EXPECT_FLOAT_EQ(s->maxDistance, 80.0f);
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_EQ(s->outputGroup, "Music");
    EXPECT_TRUE(s->ignoreListenerPause);
    for (const char* m : {"play", "stop", "pause", "unPause", "playDelayed"}) EXPECT_TRUE(type->method(m)) << m;
    EXPECT_TRUE(Registry::instance().find("AudioListener"));
}

TEST_F(AudioSourceTest, MissingClipIsAFieldError) {
    registerAudioComponents(Registry::instance());
    json::Document doc;
    json::ParseError perr;
    ASSERT_TRUE(json::Document::parse(R"({"clip": "audio/no-such-sound", "volume": "loud"})", doc, perr));
    auto c = Registry::instance().create("AudioSource");
    FieldReader reader;
    // A clip that cannot be found must not end the read. The wrongly typed volume is reported as
    // well, and the object as a whole returns false.
    EXPECT_FALSE(Registry::instance().find("AudioSource")->readObject(c.get(), doc.root(), reader, "src"));
    ASSERT_EQ(reader.errors.size(), 2u);
    EXPECT_NE(reader.errors[0].find("no-such-sound"), std::string::npos) << reader.errors[0];
    // Field paths start with the prefix handed to readObject, here "src".
    EXPECT_NE(reader.errors[1].find("src.volume"), std::string::npos) << reader.errors[1];
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenSwitchedOnAndStopsWhenSwitchedOff) {
    GameObject& go = engine.createObject("Siren");
    // The object is off while the clip is set, so there is a clip to start when setActive(true)
    // runs. The test relies on playOnAwake being true by default.
    go.setActive(false);
    auto& s = go.addComponent<AudioSource>();
    s.clip = clipOf(48000);
    s.loop = true;
    EXPECT_FALSE(s.isPlaying());
    go.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    go.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    // isPlaying() turns false at once; the voice count is read only after a step has run.
    engine.step(1.0 / 60.0);
    EXPECT_EQ(mixer->voiceCount(), 0u);
    go.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, SwitchedOffSourceRefusesToPlay) {
    GameObject& go = engine.createObject("Off");
    auto& s = go.addComponent<AudioSource>();
    s.clip = clipOf(100);
    s.setEnabled(false);
    s.play();
    s.playOneShot(clipOf(100));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(mixer->voiceCount(), 0u);
    EXPECT_TRUE(log.contains("switched-off"));
}

TEST_F(AudioSourceTest, PlayWithoutAClipIsSkipped) {
    auto& s = engine.createObject("Empty").addComponent<AudioSource>();
    s.play();
    // A null one-shot clip has to be tolerated just like an unset clip field.
    s.playOneShot(nullptr);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.contains("no clip"));
}

TEST_F(AudioSourceTest, DestroyingTheSourceEndsItsSounds) {
    GameObject& go = engine.createObject("Radio");
    auto& s = go.addComponent<AudioSource>();
    s.clip = clipOf(48000);
    s.play();
    s.playOneShot(clipOf(48000));
    // Neither reference may be used after this, so the outcome is read from the mixer. Both sounds
    // last a full second and the two steps cover only 1/30 s, so a count of zero cannot come from
    // them running out.
    engine.destroy(go);
    engine.step(1.0 / 60.0);
    engine.step(1.0 / 60.0);
    EXPECT_EQ(mixer->voiceCount(), 0u);
}

TEST_F(AudioSourceTest, TimeSetWhileStoppedIsWhereTheNextPlayStarts) {
    auto& s = engine.createObject("Music").addComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = clipOf(48000);
    // 0.25 s at 48000 Hz is frame 12000, and one step then adds 800.
    s.setTime(0.25f);
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
    s.play();
    EXPECT_EQ(s.timeSamples(), 12000);
    engine.step(1.0 / 60.0);
    EXPECT_EQ(s.timeSamples(), 12800);
    s.setTimeSamples(100);
    EXPECT_EQ(s.timeSamples(), 100);
    s.setTime(99.0f);  // past the end: clamped to the last frame
    EXPECT_EQ(s.timeSamples(), 47999);
    s.stop();
    EXPECT_EQ(s.timeSamples(), 0);
    // NaN compares false with everything, so an ordinary range check could miss it. It must land
    // on frame 0.
    s.setTime(std::nanf(""));
    EXPECT_EQ(s.timeSamples(), 0);
}

TEST_F(AudioSourceTest, PlayDelayedWaitsInAudioTime) {
    auto& s = engine.createObject("Later").addComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = clipOf(48000);
    // 0.1 s is 4800 frames, which six steps of 800 use up exactly. The seventh step is the first
    // to move the clip, to frame 800.
    s.playDelayed(0.1f);
    engine.run(6, 1.0 / 60.0);
    EXPECT_EQ(s.timeSamples(), 0);
    engine.step(1.0 / 60.0);
    EXPECT_EQ(s.timeSamples(), 7 * 800 - 4800);
}

TEST_F(AudioSourceTest, PlayClipAtPointCleansUpAfterItself) {
    AudioSource::playClipAtPoint(clipOf(2400), {10, 0, 0});
    GameObject* go = engine.find("One shot audio");
    ASSERT_TRUE(go);
    auto* s = go->getComponent<AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
    // The object is expected to be gone after this, so the pointers above must not be used again.
    engine.run(3, 1.0 / 60.0);  // 0.05 s: exactly the clip
    EXPECT_EQ(engine.find("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, UnknownOutputGroupPlaysThroughMasterAndSaysSoOnce) {
    auto& s = engine.createObject("Odd").addComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = clipOf(48000);
    s.outputGroup = "Radio";
    // -6 dB is a gain of 10^(-6/20) = 0.501187. A voice that bypassed Master would give 0.5
    // instead of about 0.2506.
    mixer->setFloat("MasterVolume", -6.0f);
    mixer->setDeviceAttached(true);
    s.play();
    engine.run(5, 1.0 / 60.0);
    float out[2];
    mixer->mix(out, 1);
    EXPECT_NEAR(out[0], 0.5f * 0.501187f, 1e-5f);
    // Five steps and a mix have passed with the bad name still set, yet the message must not
    // repeat.
    EXPECT_EQ(log.count("no group \"Radio\""), 1u);
}

TEST_F(AudioSourceTest, OddFieldValuesAreClampedNotTrusted) {
    auto& s = engine.createObject("Odd").addComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = clipOf(48000);
    // These are plain members that accept any value, so the limits have to apply where the values
    // are used.
    s.volume = std::nanf("");
    s.pitch = 50.0f;
    s.minDistance = -5.0f;
    s.maxDistance = -10.0f;
    s.spatialBlend = 2.0f;
    mixer->setDeviceAttached(true);
    s.play();
    std::vector<float> out(2 * 300);
    mixer->mix(out.data(), 300);
    for (float v : out) EXPECT_EQ(v, 0.0f);  // NaN volume reads as silence
    // A silent voice still moves on: 300 output frames at pitch 3 consume 900 clip frames.
    EXPECT_EQ(s.timeSamples(), 900);         // pitch capped at 3
}
