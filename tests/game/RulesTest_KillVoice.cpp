// The radio voice after a kill: 0.9 s of game time late, one line per call, and once for every
// kill the rules count.
#include "RulesTest_Support.hpp"
#include "audio/KillConfirmedSound.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"

using namespace platform;
using namespace rulestest;
using Kind = CharacterTypeEnum;

namespace {

// Puts a KillConfirmedSound and the AudioSource it plays on objects of their own. makeVoice runs
// after build in each test here, because it needs the engine that build leaves ready.
struct KillVoiceTest : RulesFixture {
    KillConfirmedSound* voice = nullptr;
    AudioSource* line = nullptr;

    void makeVoice() {
        GameObject& g = engine->createObject("KillSoundManager");
        g.setTag("KillSoundManager");
        voice = &g.addComponent<KillConfirmedSound>();
        line = &engine->createObject("KillConfirmed", &g.transform()).addComponent<AudioSource>();
        line->playOnAwake = false;
        // 8000 / 5 = 1600 mono samples at 8000 Hz last 0.2 s, so a line that starts 0.9 s after a
        // kill is over by 1.1 s, well inside a 1.5 s window.
        line->clip = AudioClip::create("line", 1, 8000, std::vector<float>(8000 / 5, 0.1f));  // 0.2 s
        voice->KillConfirmed = Ref<AudioSource>(line);
    }

    // Frames on which the line starts sounding, over `seconds`.
    int startsDuring(double seconds) {
        int starts = 0;
        // Seeding from the present state keeps a line that is already sounding from counting as a
        // new start.
        bool was = line->isPlaying();
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            engine->run(1);
            const bool now = line->isPlaying();
            if (now && !was) ++starts;
            was = now;
        }
        return starts;
    }
};

}  // namespace

TEST_F(KillVoiceTest, SlowMotionStretchesTheDelay) {
    build(1);
    makeVoice();
    // At a tenth of normal speed 0.9 s of game time takes 9 s of real time: 8.8 s gives 0.88,
    // still silent, and 9.1 s gives 0.91.
    Time::setTimeScale(0.1f);
    voice->KillSound();
    runFor(8.8);
    EXPECT_FALSE(line->isPlaying());
    runFor(0.3);
    EXPECT_TRUE(line->isPlaying());
}

TEST_F(KillVoiceTest, CloseCallsAreBothHeard) {
    build(1);
    makeVoice();
    // Two seconds of sound keep the first line going when the second joins it. The calls at 0 and
    // 0.2 s sound at 0.9 and 1.1 s, so the checks at 1.0 and 1.2 s fall between and after them.
    line->clip = AudioClip::create("long", 1, 8000, std::vector<float>(8000 * 2, 0.1f));
    AudioMixer& mixer = engine->system<AudioMixer>();
    const size_t before = mixer.voiceCount();
    voice->KillSound();
    runFor(0.2);
    voice->KillSound();
    runFor(0.8);
    EXPECT_EQ(mixer.voiceCount(), before + 1);
    runFor(0.2);
    EXPECT_EQ(mixer.voiceCount(), before + 2) << "the second line does not cut the first";
}

TEST_F(KillVoiceTest, ConfirmsEveryCountedKillAndNothingElse) {
    build(3);
    makeVoice();
    // Binding by method name ties the voice to the counted-kill event, so kills that raise no such
    // event stay silent.
    gm->OnKillCounted.bindings.push_back(bindTo(*voice, "KillSound"));
    kill(person("First", Kind::ENEMY));
    EXPECT_EQ(startsDuring(1.5), 1);
    kill(person("Bystander", Kind::CIVILIANMALE));  // fails the mission, counts nothing
    EXPECT_EQ(startsDuring(1.5), 0);
    kill(person("Second", Kind::ENEMY));  // counted, though the outcome is decided
    EXPECT_EQ(startsDuring(1.5), 1);
    gm->JeepDestoyed();
    EXPECT_EQ(startsDuring(1.5), 1);
    // First, Second and the jeep make three; the bystander adds nothing.
    EXPECT_EQ(level->killCount, 3);
}

TEST_F(KillVoiceTest, TheShippedLinesLoad) {
    for (const char* name : {"audio/voice/KillConfirmed", "audio/voice/ThreatNeutralized", "audio/voice/EnemyDown"}) {
        std::string error;
        auto clip = Resources::load<AudioClip>(name, error);
        // ASSERT leaves the test here on a failed load, before the null clip is dereferenced
        // below.
        ASSERT_TRUE(clip) << name << ": " << error;
        EXPECT_GT(clip->length(), 0.5f) << name;
        EXPECT_LT(clip->length(), 3.0f) << name;
    }
}
