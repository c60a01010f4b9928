/*
 * Checks generated sounds by measuring their samples: pitch by counting zero crossings, loudness
 * by peak or RMS, and edits by looking at chosen sample positions. A Synth instance holds the rate
 * and the noise seed and makes new sounds; its static functions then filter, shape, join or
 * convert them. Expected positions are seconds times the rate, 48000 by default, while some tests
 * use 8000 to keep the numbers small. A square wave at 0 Hz serves as a constant signal, so
 * whatever is applied to it shows up directly in the samples.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/Synth.hpp"

using namespace platform;

namespace {

// Counts steps from below zero to zero or above, one per cycle of a simple wave. The loop starts
// at 1 or later because it reads the sample before, and the default end is cut to the sound's
// length.
int risingCrossings(const Sound& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.samples.size());
    int n = 0;
    for (size_t i = std::max<size_t>(from, 1); i < to; ++i)
        if (s.samples[i - 1] < 0.0f && s.samples[i] >= 0.0f) ++n;
    return n;
}

// Sums in double so that many small squares don't lose precision. `from` must be below the sample
// count, since the divisor is the number of samples left.
float rms(const Sound& s, size_t from = 0) {
    double sum = 0;
    for (size_t i = from; i < s.samples.size(); ++i) sum += static_cast<double>(s.samples[i]) * s.samples[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.samples.size() - from)));
}

}  // namespace

TEST(Synth, TonesHaveTheirFrequencyAndAmplitude) {
    Synth synth;
    for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
        SCOPED_TRACE(static_cast<int>(w));
        const Sound s = synth.tone(w, 440.0f, 1.0f, 0.5f);
        EXPECT_EQ(s.samples.size(), 48000u);
        // A wave that starts at zero has no negative sample before its first cycle, so the count
        // may be one short.
        EXPECT_NEAR(risingCrossings(s), 440, 1);
        float peak = 0;
        for (float v : s.samples) peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(peak, 0.5f, 0.02f);
    }
}

TEST(Synth, ExponentialSweepPassesTheGeometricMean) {
    Synth synth;
    // 100 Hz to 900 Hz: halfway through an exponential glide sits at 300 Hz, a linear one at 500 Hz.
    const Sound expo = synth.sweep(Waveform::Sine, 100.0f, 900.0f, 1.0f);
    const Sound lin = synth.sweep(Waveform::Sine, 100.0f, 900.0f, 1.0f, 1.0f, false);
    // The window of 4800 samples is 0.1 s around the middle of the sound, so 300 Hz gives about 30
    // crossings and 500 Hz about 50.
    EXPECT_NEAR(risingCrossings(expo, 21600, 26400), 30, 2);
    EXPECT_NEAR(risingCrossings(lin, 21600, 26400), 50, 2);
}

TEST(Synth, FiltersPassTheirBandAndCutTheRest) {
    struct Case {
        const char* name;
        // The three filters share this signature and change the sound in place: cutoff or centre
        // in Hz, then q.
        void (*filter)(Sound&, float, float);
        float q;
        float toneHz;
        bool passes;
    };
    const Case cases[] = {
        {"low-pass keeps the low", Synth::lowPass, 0.7071f, 100.0f, true},
        {"low-pass cuts the high", Synth::lowPass, 0.7071f, 8000.0f, false},
        {"high-pass keeps the high", Synth::highPass, 0.7071f, 8000.0f, true},
        {"high-pass cuts the low", Synth::highPass, 0.7071f, 60.0f, false},
        {"band-pass keeps the centre", Synth::bandPass, 2.0f, 1000.0f, true},
        {"band-pass cuts far below", Synth::bandPass, 2.0f, 50.0f, false},
    };
    Synth synth;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound s = synth.tone(Waveform::Sine, c.toneHz, 0.5f);
        c.filter(s, 1000.0f, c.q);
        // A sine of amplitude 1 has an RMS of 0.7071, so the division makes 1.0 mean "unchanged".
        // The first 0.1 s is left out.
        const float level = rms(s, 4800) / 0.7071f;  // after the filter settles
        if (c.passes)
            EXPECT_GT(level, 0.7f);
        else
            EXPECT_LT(level, 0.1f);
    }
}

TEST(Synth, EnvelopeShapesTheSound) {
    Synth synth;
    Sound s = synth.tone(Waveform::Square, 0.0f, 1.0f);  // a constant 1: the envelope itself
    // Attack, decay and release are in seconds, the third value is a level. The release is counted
    // back from the end: 0.2 s is 9600 samples, so it starts at 38400 and is half done at 43200.
    Synth::envelope(s, {0.1f, 0.1f, 0.5f, 0.2f});
    EXPECT_NEAR(s.samples[0], 0.0f, 1e-3f);
    EXPECT_NEAR(s.samples[2400], 0.5f, 1e-3f);    // half way up the attack
    EXPECT_NEAR(s.samples[4800], 1.0f, 1e-3f);    // top
    EXPECT_NEAR(s.samples[7200], 0.75f, 1e-3f);   // half way down the decay
    EXPECT_NEAR(s.samples[20000], 0.5f, 1e-3f);   // sustain
    EXPECT_NEAR(s.samples[43200], 0.25f, 1e-3f);  // half way through the release
    EXPECT_NEAR(s.samples.back(), 0.0f, 1e-3f);
}

TEST(Synth, ReleaseThatCutsTheAttackShortHasNoJump) {
    Synth synth;
    Sound s = synth.tone(Waveform::Square, 0.0f, 0.1f);
    // The release starts at sample 2400, when the 24000-sample attack has only reached 0.1. It
    // must fall from there; starting from the sustain level would jump by about 0.4.
    Synth::envelope(s, {0.5f, 0.1f, 0.5f, 0.05f});  // the attack alone is longer than the sound
    float step = 0.0f;
    for (size_t i = 1; i < s.samples.size(); ++i) step = std::max(step, std::abs(s.samples[i] - s.samples[i - 1]));
    EXPECT_LT(step, 1e-3f);
    EXPECT_NEAR(s.samples.back(), 0.0f, 1e-3f);
}

TEST(Synth, NoiseRepeatsForASeedAndStaysInRange) {
    for (NoiseColor c : {NoiseColor::White, NoiseColor::Pink, NoiseColor::Brown}) {
        SCOPED_TRACE(static_cast<int>(c));
        // Separate instances are used so that each one starts from its own seed: two equal, one
        // different.
        Synth a(48000, 7), b(48000, 7), other(48000, 8);
        const Sound x = a.noise(0.2f, 0.6f, c);
        EXPECT_EQ(x.samples, b.noise(0.2f, 0.6f, c).samples);
        EXPECT_NE(x.samples, other.noise(0.2f, 0.6f, c).samples);
        float peak = 0;
        for (float v : x.samples) peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, 0.6f + 1e-5f);
        // Without a lower bound, pure silence would pass the peak check.
        EXPECT_GT(rms(x), 0.05f);
    }
}

TEST(Synth, CombiningSounds) {
    Synth synth(8000);
    const Sound click = synth.tone(Waveform::Square, 0.0f, 0.01f, 0.5f);  // 80 samples of 0.5
    const Sound gap = synth.silence(0.1f);
    EXPECT_EQ(Synth::concat({click, gap, click}).samples.size(), 960u);
    EXPECT_EQ(Synth::repeat(click, 4).samples.size(), 320u);
    Sound bar = synth.silence(0.5f);
    // 0.25 s at 8000 Hz is sample 2000, and the gain of 2 lifts 0.5 to 1.0. The sample just before
    // must stay silent.
    Synth::place(bar, click, 0.25f, 2.0f);
    // 0.495 s is sample 3960, so 80 more samples end at 4040, beyond the bar's 4000.
    Synth::place(bar, click, 0.495f);  // runs past the end: the bar grows
    EXPECT_EQ(bar.samples.size(), 3960u + 80u);
    EXPECT_FLOAT_EQ(bar.samples[2000], 1.0f);
    EXPECT_FLOAT_EQ(bar.samples[1999], 0.0f);
    // The result is as long as the longest input. Sample 10 adds both sounds, while sample 100 has
    // only the repeated one.
    const Sound both = Synth::mix({click, Synth::repeat(click, 2)});
    EXPECT_EQ(both.samples.size(), 160u);
    EXPECT_FLOAT_EQ(both.samples[10], 1.0f);
    EXPECT_FLOAT_EQ(both.samples[100], 0.5f);
}

TEST(Synth, EchoRepeatsAtTheDelay) {
    Synth synth(8000);
    Sound s = synth.tone(Waveform::Square, 0.0f, 0.01f);  // 80 samples of 1
    // Each repeat comes 800 samples later at half the level: 0.5, 0.25, 0.125. The sound grows to
    // hold the last one whole.
    Synth::echo(s, 0.1f, 0.5f, 3);
    ASSERT_EQ(s.samples.size(), 80u + 3u * 800u);
    EXPECT_FLOAT_EQ(s.samples[800], 0.5f);
    EXPECT_FLOAT_EQ(s.samples[1600], 0.25f);
    EXPECT_FLOAT_EQ(s.samples[400], 0.0f);
}

TEST(Synth, NotePitches) {
    EXPECT_FLOAT_EQ(Synth::noteHz(69), 440.0f);
    EXPECT_NEAR(Synth::noteHz(81), 880.0f, 1e-3f);
    // Nine semitones below 440 Hz: 440 * 2^(-9/12).
    EXPECT_NEAR(Synth::noteHz(60), 261.6256f, 1e-3f);
}

TEST(Synth, ClipsAreCleanedOfBadSamples) {
    Sound s;
    s.rate = 22050;
    s.samples = {0.5f, 3.0f, -3.0f, std::nanf(""), INFINITY};
    auto clip = Synth::toClip("audio/test", s);
    EXPECT_EQ(clip->frequency(), 22050);
    // Finite values are clamped to the range -1 to 1, but infinity becomes 0 like NaN, not full
    // scale.
    EXPECT_EQ(clip->data(), (std::vector<float>{0.5f, 1.0f, -1.0f, 0.0f, 0.0f}));
    Sound shorter;
    shorter.rate = 22050;
    shorter.samples = {0.25f};
    // The shorter side is filled up with silence, so the clip keeps all five frames of the longer
    // one.
    auto stereo = Synth::toStereoClip("audio/st", s, shorter);
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->samples(), 5);
    EXPECT_FLOAT_EQ(stereo->sample(0, 1), 0.25f);
    EXPECT_FLOAT_EQ(stereo->sample(1, 1), 0.0f);
}

TEST(Synth, NonsenseLengthsGiveEmptySounds) {
    Synth synth(8000);
    EXPECT_TRUE(synth.tone(Waveform::Sine, 440.0f, -1.0f).samples.empty());
    EXPECT_TRUE(synth.noise(std::nanf("")).samples.empty());
    // The cap is 600 seconds, which at this rate is 4.8 million samples.
    EXPECT_EQ(synth.silence(1e9f).samples.size(), 600u * 8000u);  // capped
}
