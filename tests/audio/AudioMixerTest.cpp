/*
 * Plays made-up clips through AudioSource components and checks the stereo samples, playheads and
 * voice counts that AudioMixer produces. The tests run in two modes. With a device attached,
 * render() pulls blocks from mix() and those calls alone move the audio clock; without one,
 * engine.step() moves it by the frame time. Even with a device, engine steps still matter, since
 * they pass on moved objects and retire finished voices. Constant clips make gains readable
 * straight from the output, and ramp clips reveal the playhead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

using namespace platform;

namespace {

// A mono clip of one repeated value, so an output sample divided by that value is the total gain
// applied.
std::shared_ptr<AudioClip> constantClip(int64_t frames, float value = 0.5f, int rate = 48000) {
    return AudioClip::create("dc", 1, rate, std::vector<float>(static_cast<size_t>(frames), value));
}

// Each sample holds its own index (scaled), so the output tells where the playhead was.
std::shared_ptr<AudioClip> rampClip(int64_t frames) {
    std::vector<float> s(static_cast<size_t>(frames));
    // The ramp starts at 1 rather than 0, so its first sample can be told from silence. Dividing
    // by a power of two keeps the values exact in a float.
    for (int64_t i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i + 1) / 65536.0f;
    return AudioClip::create("ramp", 1, 48000, std::move(s));
}

// The mixer with no device attached: engine steps drive the clock. A listener object stands at the
// default position, which the distance and pan tests measure from.
struct MixerTest : ::testing::Test {
    Engine engine;
    AudioMixer* mixer = nullptr;
    GameObject* ears = nullptr;
    LogCapture quiet;

    void SetUp() override {
        // Console logging is a process-wide switch, so TearDown turns it back on for the tests
        // that follow.
        Log::setConsole(false);
        mixer = &engine.system<AudioMixer>();
        ears = &engine.createObject("Ears");
        ears->addComponent<AudioListener>();
    }
    void TearDown() override { Log::setConsole(true); }

    AudioSource& source(std::shared_ptr<AudioClip> clip, const std::string& group = "Sound") {
        GameObject& go = engine.createObject("Source");
        auto& s = go.addComponent<AudioSource>();
        // Each test starts its sounds itself, so none may begin merely because the object was
        // created.
        s.playOnAwake = false;
        s.clip = std::move(clip);
        s.outputGroup = group;
        return s;
    }
    // Interleaved stereo from the mixer, in blocks of `block` frames.
    std::vector<float> render(int frames, int block = 512) {
        std::vector<float> out(2 * static_cast<size_t>(frames));
        // The last block is cut to what remains: 12545 frames in blocks of 37 end with a block of
        // 2. Results must not depend on the block size, which is why tests pass uneven ones.
        for (int at = 0; at < frames; at += block) mixer->mix(out.data() + 2 * at, std::min(block, frames - at));
        return out;
    }
    // A frame counts when either channel sounds, so a hard-panned sound is still counted.
    static int nonZeroFrames(const std::vector<float>& out) {
        int n = 0;
        for (size_t i = 0; i < out.size(); i += 2)
            if (out[i] != 0.0f || out[i + 1] != 0.0f) ++n;
        return n;
    }
};

// Attaches a device after the base set-up has found the mixer. From then on, time passes only in
// render(), which lets tests count exact frames.
struct DeviceMixerTest : MixerTest {
    void SetUp() override {
        MixerTest::SetUp();
        mixer->setDeviceAttached(true);
    }
};

}  // namespace

TEST_F(DeviceMixerTest, ScheduledSoundStartsOnItsExactSample) {
    struct Case {
        int64_t startSample;
        int block;
    };
    // Blocks that do not divide the start, a start on a block edge, and single-frame blocks.
    for (const Case c : {Case{12345, 37}, Case{4096, 512}, Case{999, 1}, Case{70001, 4093}}) {
        SCOPED_TRACE("start " + std::to_string(c.startSample) + " block " + std::to_string(c.block));
        // The clock keeps running from case to case, so each start is set relative to the current
        // sample.
        const int64_t base = mixer->dspSamples();
        auto& s = source(constantClip(48000));
        // The start is handed over in seconds, so the mixer must turn it back into the same whole
        // sample without slipping by one.
        s.playScheduled(static_cast<double>(base + c.startSample) / mixer->sampleRate());
        EXPECT_TRUE(s.isPlaying());  // scheduled counts as playing
        const auto out = render(static_cast<int>(c.startSample) + 200, c.block);
        int first = -1;
        for (size_t i = 0; i < out.size(); i += 2)
            if (out[i] != 0.0f) {
                first = static_cast<int>(i / 2);
                break;
            }
        EXPECT_EQ(first, c.startSample);
        EXPECT_FLOAT_EQ(out[2 * static_cast<size_t>(c.startSample)], 0.5f);
        // Removes the sound before the next case; most of its 48000 frames are still unplayed and
        // would break the silence expected ahead of the next start.
        engine.destroyImmediate(s.gameObject());
        engine.step(1.0 / 60.0);
    }
}

TEST_F(DeviceMixerTest, ScheduledTimeInThePastStartsAtOnce) {
    render(1000);
    auto& s = source(constantClip(100));
    // The clock stands at 1000 and the clip lasts 100 frames. Counted from time 0 it would already
    // be over, yet it has to sound now.
    s.playScheduled(0.0);
    const auto out = render(10);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST_F(DeviceMixerTest, ExposedParametersInDecibelsFollowTheGroupChain) {
    struct Case {
        const char* name;
        float master, music, sound;
        const char* group;
        float expectedGain;
    };
    // Gain is 10^(dB/20), and the decibels of a group and its parents add up: -6 gives 0.501187,
    // and -6 under -6 gives 10^(-12/20) = 0.251189. At -80 the formula would still give 0.0001,
    // but the mixer uses a true zero, which the tolerance of 1e-5 can tell apart.
    const Case cases[] = {
        {"0 dB leaves the sound as it is", 0, 0, 0, "Sound", 1.0f},
        {"minus six is about half", 0, 0, -6, "Sound", 0.501187f},
        {"minus eighty is silence", 0, 0, -80, "Sound", 0.0f},
        {"below the floor is silence", 0, 0, -200, "Sound", 0.0f},
        {"master scales its children", -6, 0, -6, "Sound", 0.251189f},
        {"a sibling group does not", 0, -80, 0, "Sound", 1.0f},
        {"music follows its own slider", 0, -20, -80, "Music", 0.1f},
        {"master silences everything", -80, 0, 0, "Music", 0.0f},
        {"no group routes to master", -6, -80, -80, "", 0.501187f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three parameters are set in every case, so nothing carries over from the row before.
        ASSERT_TRUE(mixer->setFloat("MasterVolume", c.master));
        ASSERT_TRUE(mixer->setFloat("MusicVolume", c.music));
        ASSERT_TRUE(mixer->setFloat("SoundVolume", c.sound));
        auto& s = source(constantClip(4800, 0.5f), c.group);
        s.play();
        const auto out = render(64);
        EXPECT_NEAR(out[10], 0.5f * c.expectedGain, 1e-5f);
        EXPECT_NEAR(out[11], 0.5f * c.expectedGain, 1e-5f);
        engine.destroyImmediate(s.gameObject());
        engine.step(1.0 / 60.0);
    }
}

TEST_F(DeviceMixerTest, ParametersReadBackAndUnknownNamesFail) {
    // Starts from a value the mixer would not return, so reading 0 proves that getFloat wrote to
    // it.
    float v = 123.0f;
    EXPECT_TRUE(mixer->getFloat("MusicVolume", &v));
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_TRUE(mixer->setFloat("MusicVolume", -12.5f));
    EXPECT_TRUE(mixer->getFloat("MusicVolume", &v));
    EXPECT_FLOAT_EQ(v, -12.5f);
    EXPECT_TRUE(mixer->setFloat("SoundVolume", -500.0f));
    EXPECT_TRUE(mixer->getFloat("SoundVolume", &v));
    // A value under the floor is accepted and stored as the floor, whereas NaN and unknown names
    // are refused outright.
    EXPECT_FLOAT_EQ(v, AudioMixer::kMinDecibels);
    EXPECT_FALSE(mixer->setFloat("SoundVolume", std::nanf("")));
    EXPECT_FALSE(mixer->setFloat("VoiceVolume", 0.0f));
    EXPECT_FALSE(mixer->getFloat("VoiceVolume", &v));
    EXPECT_TRUE(mixer->clearFloat("MusicVolume"));
    EXPECT_TRUE(mixer->getFloat("MusicVolume", &v));
    EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST_F(DeviceMixerTest, NewGroupsHangUnderTheirParent) {
    ASSERT_TRUE(mixer->addGroup("Voice", "Sound"));
    EXPECT_FALSE(mixer->addGroup("Voice", "Master"));   // taken
    EXPECT_FALSE(mixer->addGroup("Radio", "Nowhere"));  // no such parent
    // Adding a group does not create a parameter for it; its volume can be set by name only once
    // it is exposed.
    ASSERT_TRUE(mixer->exposeVolume("VoiceVolume", "Voice"));
    mixer->setFloat("VoiceVolume", -6.0f);
    mixer->setFloat("SoundVolume", -6.0f);
    // Voice sits under Sound, so -6 and -6 make -12 dB. Silencing Sound then silences Voice too,
    // while Music, on another branch, stays at full gain.
    EXPECT_NEAR(mixer->groupGain("Voice"), 0.251189f, 1e-5f);
    mixer->setFloat("SoundVolume", -80.0f);
    EXPECT_EQ(mixer->groupGain("Voice"), 0.0f);
    EXPECT_NEAR(mixer->groupGain("Music"), 1.0f, 1e-6f);
}

TEST_F(DeviceMixerTest, VolumeChangeWhilePlayingGlidesWithinOneBlock) {
    auto& s = source(constantClip(48000, 0.5f));
    s.play();
    // Lets the sound play at full gain first, so that the change below has a level to glide from.
    render(256);
    mixer->setFloat("SoundVolume", -80.0f);
    const auto glide = render(256, 256);
    EXPECT_GT(glide[0], 0.4f);  // no jump to silence at the first sample
    // Index 2 * 255 is the left sample of the block's last frame: the fade has to be finished by
    // then.
    EXPECT_LT(glide[2 * 255], 0.01f);
    const auto after = render(64);
    EXPECT_EQ(nonZeroFrames(after), 0);
}

TEST_F(DeviceMixerTest, LinearRollOffBetweenMinAndMaxDistance) {
    struct Case {
        float distance;
        float gain;
    };
    // Between the two distances the gain is (max - distance) / (max - min): at 7 it is (12 - 7) /
    // (12 - 2) = 0.5. Up to the minimum it is full, and from the maximum on it is zero.
    for (const Case c : {Case{0.5f, 1.0f}, Case{2.0f, 1.0f}, Case{7.0f, 0.5f}, Case{9.5f, 0.25f}, Case{12.0f, 0.0f},
                         Case{300.0f, 0.0f}}) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        auto& s = source(constantClip(4800, 0.5f));
        s.spatialBlend = 1.0f;
        s.minDistance = 2.0f;
        s.maxDistance = 12.0f;
        s.transform().setPosition({0, 0, c.distance});  // straight ahead: no pan
        s.play();
        const auto out = render(32);
        EXPECT_NEAR(out[20], 0.5f * c.gain, 1e-5f);
        EXPECT_NEAR(out[21], 0.5f * c.gain, 1e-5f);
        engine.destroyImmediate(s.gameObject());
        engine.step(1.0 / 60.0);
    }
}

TEST_F(DeviceMixerTest, HalfSpatialBlendKeepsHalfTheSoundOutOfRange) {
    auto& s = source(constantClip(4800, 0.5f));
    s.spatialBlend = 0.5f;
    s.maxDistance = 10.0f;
    s.transform().setPosition({0, 0, 50});
    s.play();
    // At distance 50 the 3D half is out of range and adds nothing; the 2D half leaves 0.5 * 0.5 =
    // 0.25.
    EXPECT_NEAR(render(8)[4], 0.25f, 1e-5f);
}

TEST_F(DeviceMixerTest, MovingSourceIsFollowedOnceAFrame) {
    auto& s = source(constantClip(48000, 0.5f));
    s.spatialBlend = 1.0f;
    s.minDistance = 1.0f;
    s.maxDistance = 11.0f;
    s.transform().setPosition({0, 0, 1});
    s.play();
    render(512);
    s.transform().setPosition({0, 0, 6});
    // The new position reaches the mixer with the engine step. At distance 6 the gain is (11 - 6)
    // / (11 - 1) = 0.5, so the 0.5 clip comes out at 0.25 once the glide is over.
    engine.step(1.0 / 60.0);
    render(512);  // the glide
    EXPECT_NEAR(render(8)[0], 0.25f, 1e-5f);
}

TEST_F(DeviceMixerTest, PanFollowsTheListenersRightVector) {
    auto& s = source(constantClip(48000, 0.5f));
    s.spatialBlend = 1.0f;
    // Keeps the source, 5 away, inside the full-volume range, so that only the pan can change the
    // levels.
    s.minDistance = 100.0f;
    s.transform().setPosition({5, 0, 0});  // to the listener's right
    s.play();
    auto out = render(8);
    EXPECT_GT(out[1], out[0] * 2.0f);
    // Panning lowers the far channel and leaves the near one at its full level.
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    ears->transform().setEulerAngles({0, 180, 0});  // turn around: now it is on the left
    engine.step(1.0 / 60.0);
    // Plays past the glide from the old pan to the new, so the next block shows the settled
    // levels.
    render(512);
    out = render(8);
    EXPECT_GT(out[0], out[1] * 2.0f);
}

TEST_F(DeviceMixerTest, StereoPanOfA2DSource) {
    struct Case {
        float pan, left, right;
    };
    // The side panned towards keeps its level and the other is scaled by 1 - |pan|: at 0.5 the
    // left gets 0.5 * 0.5 = 0.25. A pan of -7 is treated as -1.
    for (const Case c : {Case{0.0f, 0.5f, 0.5f}, Case{-1.0f, 0.5f, 0.0f}, Case{1.0f, 0.0f, 0.5f},
                         Case{0.5f, 0.25f, 0.5f}, Case{-7.0f, 0.5f, 0.0f}}) {
        SCOPED_TRACE("pan " + std::to_string(c.pan));
        auto& s = source(constantClip(4800, 0.5f));
        s.panStereo = c.pan;
        s.play();
        const auto out = render(8);
        EXPECT_NEAR(out[0], c.left, 1e-6f);
        EXPECT_NEAR(out[1], c.right, 1e-6f);
        engine.destroyImmediate(s.gameObject());
        engine.step(1.0 / 60.0);
    }
}

TEST_F(DeviceMixerTest, PitchScalesTheDuration) {
    struct Case {
        float pitch;
        int frames;
    };
    // The length is 4800 / pitch, so pitch 3 lasts 1600 frames. The 12000 frames rendered outlast
    // even the slowest case, and so every sound has ended by the check.
    for (const Case c : {Case{1.0f, 4800}, Case{2.0f, 2400}, Case{0.5f, 9600}, Case{3.0f, 1600}}) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch));
        auto& s = source(constantClip(4800, 0.5f));
        s.pitch = c.pitch;
        s.play();
        const auto out = render(12000, 333);
        EXPECT_EQ(nonZeroFrames(out), c.frames);
        EXPECT_FALSE(s.isPlaying());
        engine.destroyImmediate(s.gameObject());
        engine.step(1.0 / 60.0);
    }
}

TEST_F(DeviceMixerTest, ClipAtAnotherRateIsResampled) {
    // One second of a 24 kHz clip lasts one second at 48 kHz.
    auto& s = source(constantClip(24000, 0.5f, 24000));
    s.play();
    EXPECT_EQ(nonZeroFrames(render(60000)), 48000);
}

TEST_F(DeviceMixerTest, PitchTwoReadsEveryOtherSample) {
    auto& s = source(rampClip(100));
    s.pitch = 2.0f;
    s.play();
    const auto out = render(4);
    // Output frame i reads clip sample 2 * i, whose ramp value is 2 * i + 1: the first four are 1,
    // 3, 5 and 7 over 65536.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[2 * i], static_cast<float>(2 * i + 1) / 65536.0f);
}

TEST_F(DeviceMixerTest, LoopKeepsPlayingAndWraps) {
    auto& s = source(rampClip(1000));
    s.loop = true;
    s.play();
    const auto out = render(5000, 300);
    EXPECT_EQ(nonZeroFrames(out), 5000);
    EXPECT_FLOAT_EQ(out[2 * 1000], 1.0f / 65536.0f);  // back at the first sample
    EXPECT_TRUE(s.isPlaying());
    engine.step(1.0 / 60.0);
    EXPECT_EQ(mixer->voiceCount(), 1u);
    // Switching the loop off lets the clip run out.
    s.loop = false;
    engine.step(1.0 / 60.0);
    // The 5000 frames above were five whole passes, so the playhead is back at the start and 1000
    // more frames end the clip exactly.
    render(1000);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(DeviceMixerTest, OneShotsLayerAndRetire) {
    auto& s = source(constantClip(48000, 0.25f));
    s.play();
    s.playOneShot(constantClip(100, 0.5f), 0.5f);
    s.playOneShot(constantClip(200, 0.5f));
    EXPECT_EQ(mixer->voiceCount(), 3u);
    const auto out = render(300);
    // The clip gives 0.25, the first one-shot 0.5 * 0.5 and the second 0.5, which sum to 1.0, just
    // within the output limit. The one-shots drop out after 100 and 200 frames, so frames 150 and
    // 250 show one layer fewer each time.
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.25f + 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 150], 0.25f + 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 250], 0.25f);
    engine.step(1.0 / 60.0);
    EXPECT_EQ(mixer->voiceCount(), 1u);  // only the clip is left
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    engine.step(1.0 / 60.0);
    EXPECT_EQ(mixer->voiceCount(), 0u);
}

TEST_F(DeviceMixerTest, PlayRestartsAndStopStopsOneShotsToo) {
    auto& s = source(rampClip(1000));
    s.play();
    render(500);
    s.play();
    // Continuing from the old playhead would give 501 / 65536; the first ramp value proves a
    // restart.
    EXPECT_FLOAT_EQ(render(1)[0], 1.0f / 65536.0f);
    EXPECT_EQ(mixer->voiceCount(), 2u);  // the replaced voice waits for the frame to retire
    s.playOneShot(constantClip(48000));
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(nonZeroFrames(render(100)), 0);
}

TEST_F(DeviceMixerTest, PauseHoldsThePlayheadAndUnPauseResumes) {
    auto& s = source(rampClip(10000));
    s.play();
    render(100);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.timeSamples(), 100);
    EXPECT_EQ(nonZeroFrames(render(700)), 0);
    engine.step(1.0 / 60.0);
    EXPECT_EQ(mixer->voiceCount(), 1u);  // paused voices are not retired
    s.unPause();
    EXPECT_TRUE(s.isPlaying());
    // Sample 100 of the ramp holds 101, so nothing was skipped or repeated across the pause.
    EXPECT_FLOAT_EQ(render(1)[0], 101.0f / 65536.0f);
}

TEST_F(DeviceMixerTest, ListenerPauseSilencesAllButThoseThatIgnoreIt) {
    auto& music = source(constantClip(48000, 0.25f), "Music");
    auto& shot = source(constantClip(48000, 0.5f));
    music.ignoreListenerPause = true;
    music.play();
    shot.play();
    AudioListener::setPause(true);
    EXPECT_TRUE(AudioListener::pause());
    const int64_t before = mixer->dspSamples();
    auto out = render(100);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_EQ(mixer->dspSamples(), before + 100);  // the clock runs on
    AudioListener::setPause(false);
    out = render(1);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    // The 100 frames mixed during the pause did not count for this source; only the single frame
    // after it did.
    EXPECT_EQ(shot.timeSamples(), 1);  // it resumed where it stopped
}

TEST_F(DeviceMixerTest, ListenerVolumeScalesEverything) {
    auto& s = source(constantClip(48000, 0.5f));
    AudioListener::setVolume(0.5f);
    s.play();
    EXPECT_FLOAT_EQ(render(1)[0], 0.25f);
    // A volume above 1 is cut to 1, so the listener cannot amplify the mix.
    AudioListener::setVolume(7.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(DeviceMixerTest, MuteKeepsTheClipRunningSilently) {
    auto& s = source(rampClip(10000));
    s.mute = true;
    s.play();
    EXPECT_EQ(nonZeroFrames(render(300)), 0);
    EXPECT_TRUE(s.isPlaying());
    // Mute removes the sound but not the time: the playhead has moved by the 300 frames rendered.
    EXPECT_EQ(s.timeSamples(), 300);
}

TEST_F(DeviceMixerTest, OutputIsClampedWhenVoicesPileUp) {
    // Five voices at 0.9 add up to 4.5, far beyond full scale, so the sum must be held at 1.
    for (int i = 0; i < 5; ++i) source(constantClip(1000, 0.9f)).play();
    const auto out = render(4);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST_F(DeviceMixerTest, ThreeDSourcesWithoutAListenerKeepOnlyTheir2DShare) {
    engine.destroyImmediate(*ears);
    auto& s = source(constantClip(1000, 0.5f));
    s.spatialBlend = 0.75f;
    s.play();
    // Without a listener there is no distance to judge, so the 3D share of 0.75 is dropped and
    // 0.25 * 0.5 = 0.125 remains.
    EXPECT_NEAR(render(1)[0], 0.125f, 1e-6f);
}

TEST_F(MixerTest, NullDeviceAdvancesTheClockWithUnscaledTime) {
    EXPECT_EQ(mixer->dspSamples(), 0);
    engine.run(60, 1.0 / 60.0);
    // Sixty steps should add up to 48000 samples; the tolerance of two samples leaves room for
    // rounding the frame times.
    EXPECT_NEAR(mixer->dspTime(), 1.0, 2.0 / 48000.0);
    engine.clock().setTimeScale(0.0f);  // a pause menu stops the game, not the audio clock
    engine.run(30, 1.0 / 60.0);
    EXPECT_NEAR(mixer->dspTime(), 1.5, 2.0 / 48000.0);
}

TEST_F(MixerTest, NullDeviceIgnoresOddFrameTimes) {
    engine.step(0.0);
    engine.step(-1.0);
    // Zero, negative and NaN frame times must leave the clock alone and must not spoil the next
    // normal step, which adds 48000 / 60 = 800 samples.
    engine.step(std::nan(""));
    EXPECT_EQ(mixer->dspSamples(), 0);
    engine.step(1.0 / 60.0);
    EXPECT_EQ(mixer->dspSamples(), 800);
}

TEST_F(MixerTest, NullDeviceRetiresFinishedSoundsAndKeepsLoopsPlaying) {
    auto& shot = source(constantClip(4800));       // 0.1 s
    auto& ambience = source(constantClip(14400));  // 0.3 s
    ambience.loop = true;
    shot.play();
    ambience.play();
    shot.playOneShot(constantClip(2400));  // 0.05 s
    // Five steps are 4000 samples: past the one-shot's 2400 but short of the shot's 4800. Two more
    // make 5600, which ends the shot as well.
    engine.run(5, 1.0 / 60.0);             // 0.083 s
    EXPECT_TRUE(shot.isPlaying());
    EXPECT_EQ(mixer->voiceCount(), 2u);  // the one-shot is done and gone
    engine.run(2, 1.0 / 60.0);           // 0.117 s
    EXPECT_FALSE(shot.isPlaying());
    EXPECT_EQ(mixer->voiceCount(), 1u);
    engine.run(53, 1.0 / 60.0);  // 1 s: the loop went round three times and a third
    EXPECT_TRUE(ambience.isPlaying());
    // After 60 steps the loop has played 48000 samples; less three passes of 14400 that leaves
    // 4800, or 0.1 s.
    EXPECT_NEAR(ambience.time(), 0.1f, 0.002f);
}

TEST_F(MixerTest, NullDeviceStartsScheduledSoundsOnTime) {
    auto& s = source(constantClip(4800));
    s.playScheduled(mixer->dspTime() + 0.5);
    engine.run(30, 1.0 / 60.0);
    // Thirty steps reach exactly the scheduled moment, sample 24000, so nothing has been played
    // yet.
    EXPECT_EQ(s.timeSamples(), 0);
    engine.run(3, 1.0 / 60.0);
    EXPECT_EQ(s.timeSamples(), 3 * 800);
}

TEST_F(MixerTest, NullDevicePausedSourceDoesNotAdvance) {
    auto& s = source(constantClip(48000));
    s.play();
    engine.step(1.0 / 60.0);
    s.pause();
    engine.run(10, 1.0 / 60.0);
    // Only the one step before the pause counts, which is 800 samples.
    EXPECT_EQ(s.timeSamples(), 800);
}

TEST_F(DeviceMixerTest, AttachedDeviceOwnsTheClock) {
    engine.run(10, 1.0 / 60.0);
    // With a device attached, engine steps must not move the clock as well, or time would be
    // counted twice.
    EXPECT_EQ(mixer->dspSamples(), 0);
    render(441);
    EXPECT_EQ(mixer->dspSamples(), 441);
}

TEST_F(DeviceMixerTest, ChangingTheRateKeepsTheClockAndScheduleInSeconds) {
    render(4800);  // 0.1 s
    auto& s = source(constantClip(44100, 0.5f, 44100));
    s.playScheduled(0.2);
    mixer->setSampleRate(44100);
    // The clock is converted so that it still reads 0.1 s: 4800 samples at 48000 Hz become 4410 at
    // 44100 Hz. The start at 0.2 s is now sample 8820, which lies 4410 frames ahead.
    EXPECT_EQ(mixer->dspSamples(), 4410);
    const auto out = render(4410 + 20);
    int first = -1;
    for (size_t i = 0; i < out.size(); i += 2)
        if (out[i] != 0.0f) {
            first = static_cast<int>(i / 2);
            break;
        }
    EXPECT_EQ(first, 4410);
}

TEST_F(DeviceMixerTest, MixingOnAnotherThreadWhileTheGameChangesVoices) {
    std::atomic<bool> done{false};
    std::thread device([&] {
        std::vector<float> block(2 * 256);
        // A real device asks for a block, then waits for the hardware to play it.
        while (!done.load()) {
            mixer->mix(block.data(), 256);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // One clip is shared by all the sources, so the device thread reads its samples while voices
    // using it come and go.
    auto clip = constantClip(2000, 0.1f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 300; ++i) {
        auto& s = source(clip);
        s.loop = (i % 3) == 0;
        s.play();
        s.playOneShot(clip, 0.5f);
        sources.push_back(&s);
        if (i % 7 == 0) mixer->setFloat("SoundVolume", -static_cast<float>(i % 40));
        // The oldest source is destroyed and its pointer dropped together, so the final loop does
        // not touch a dead object. The size check keeps the list from running empty before back()
        // is used below.
        if (i % 5 == 0 && sources.size() > 4) {
            engine.destroy(sources.front()->gameObject());
            sources.erase(sources.begin());
        }
        if (i % 4 == 0) sources.back()->pause();
        engine.step(1.0 / 60.0);
    }
    done.store(true);
    // The thread uses the mixer and the local flag by reference, so it has to finish before either
    // goes away.
    device.join();
    for (AudioSource* s : sources) s->stop();
    engine.step(1.0 / 60.0);
    // Zero also shows that the sources destroyed along the way, some of them looping, left no
    // voice behind.
    EXPECT_EQ(mixer->voiceCount(), 0u);
}

// A silent clip (a sound of a game nobody hears) holds no samples: a device mixes silence for
// exactly its length, looping or not, and never reads past what the clip holds.
TEST_F(DeviceMixerTest, ASilentClipTakesItsTimeAndReadsNothing) {
    // The clip reports 4800 frames although its data is empty. After 4000 frames it must still be
    // playing and after 5000 it must have ended; the looping source then goes round two and a half
    // times in 12000.
    auto clip = AudioClip::silent("outline", 1, 48000, 4800);
    EXPECT_EQ(clip->samples(), 4800);
    EXPECT_TRUE(clip->silentOnly());
    EXPECT_EQ(clip->sample(100), 0.0f);
    EXPECT_TRUE(clip->data().empty());

    auto& once = source(clip);
    once.play();
    EXPECT_EQ(nonZeroFrames(render(4000, 333)), 0);
    EXPECT_TRUE(once.isPlaying());
    render(1000, 333);
    EXPECT_FALSE(once.isPlaying()) << "it ends when a real clip of its length would";

    auto& looped = source(clip);
    looped.loop = true;
    looped.play();
    render(12000, 333);
    EXPECT_TRUE(looped.isPlaying());
}
