/*
 * Builds sounds in memory from oscillators and noise, shapes them in place with filters, envelopes
 * and effects, joins or layers them, and converts the result to clips. Generators start from
 * silence(), which gives either a zeroed buffer or, in outline mode, just a frame count. Outline
 * sounds pass through the same calls: shaping steps leave them alone, steps that change length
 * adjust the count, and the final clip is a silent one of that length. Samples may exceed -1..1
 * along the way and are limited only on conversion. Noise draws on the generator state held in the
 * Synth, so the order of noise calls affects the result.
 */
#include "platform/audio/Synth.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kTau = 6.283185307179586;
// Longest sound made in one call; keeps a typo in seconds from eating the machine's memory.
constexpr float kMaxSeconds = 600.0f;

// Zero, negative and non-finite lengths all give 0 frames, which callers treat as nothing to do.
// Half a second at 48000 Hz gives 24000.
size_t frameCount(float seconds, int rate) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return 0;
    return static_cast<size_t>(std::lround(std::min(seconds, kMaxSeconds) * static_cast<float>(rate)));
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A biquad of the usual cookbook forms, run once over the sound.
enum class Filter { LowPass, HighPass, BandPass };
void biquad(Sound& s, Filter kind, float hz, float q) {
    if (s.samples.empty() || s.rate <= 0) return;
    // The cutoff stops just short of half the rate, 23520 Hz at 48000. At exactly half, sin(w0)
    // and so alpha would vanish, leaving a filter whose ringing never dies away.
    const double nyquist = 0.49 * s.rate;
    const double f = std::clamp(static_cast<double>(finiteOr(hz, 1000.0f)), 1.0, nyquist);
    // The floor on q keeps the division in alpha away from zero and negative values.
    const double qq = std::max(0.05, static_cast<double>(finiteOr(q, 0.7071f)));
    const double w0 = kTau * f / s.rate;
    const double cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * qq);
    double b0, b1, b2;
    switch (kind) {
        case Filter::LowPass:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = (1 - cw) / 2;
            break;
        case Filter::HighPass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = (1 + cw) / 2;
            break;
        default:
            // After the division by a0 this form passes the centre frequency at unity gain,
            // whatever q is.
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
    }
    const double a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
    // Dividing everything by a0 once here spares the loop a division per sample.
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    const double c1 = a1 / a0, c2 = a2 / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : s.samples) {
        // The input is copied before v is overwritten, because the next two samples need the
        // unfiltered values as x1 and x2. The history starts at zero, so each call treats the
        // sound as preceded by silence.
        const double x = v;
        const double y = b0 * x + b1 * x1 + b2 * x2 - c1 * y1 - c2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        v = static_cast<float>(y);
    }
}
}  // namespace

// A zero seed is replaced because xorshift maps zero to itself and would return the same value
// forever.
Synth::Synth(int rate, uint32_t seed) : rate_(std::clamp(rate, 8000, 192000)), state_(seed ? seed : 0x9E3779B9u) {}

float Synth::random() {
    // xorshift32: small, fast and the same on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Maps the 32-bit state onto -1..1: a state of 0x40000000 gives 0.5 - 1 = -0.5.
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

Sound Synth::silence(float seconds) const {
    Sound s;
    s.rate = rate_;
    if (outline_) {
        s.outline = true;
        s.outlineFrames = frameCount(seconds, rate_);
    } else {
        s.samples.assign(frameCount(seconds, rate_), 0.0f);
    }
    return s;
}

Sound Synth::tone(Waveform w, float hz, float seconds, float amplitude) const {
    // Equal end frequencies make the glide step zero and its factor one, so the pitch stays
    // constant.
    return sweep(w, hz, hz, seconds, amplitude, false);
}

namespace {
// One oscillator run with the waveform fixed at compile time: the per-sample work is a multiply
// and an add for the pitch glide (a geometric step for exponential glides, a constant one for
// linear ones) and the wave itself. No pow, floor or branch on the waveform per sample.
template <Waveform W>
void oscillate(float* out, size_t n, double hz, double mul, double add, double rate, float amp) {
    double phase = 0.0;
    const double perSample = 1.0 / rate;
    for (size_t i = 0; i < n; ++i) {
        float v;
        // Phase counts in turns, 0 to 1. Over one turn the square is high for the first half, the
        // triangle goes from -1 up to 1 at 0.5 and back, and the saw climbs from -1 towards 1.
        if constexpr (W == Waveform::Sine)
            v = static_cast<float>(std::sin(kTau * phase));
        else if constexpr (W == Waveform::Square)
            v = phase < 0.5 ? 1.0f : -1.0f;
        else if constexpr (W == Waveform::Triangle)
            v = static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5));
        else
            v = static_cast<float>(2.0 * phase - 1.0);
        out[i] = amp * v;
        // The pitch never exceeds half the rate, so the phase grows by less than 0.5 a sample.
        phase += hz * perSample;
        if (phase >= 1.0) phase -= 1.0;
        hz = hz * mul + add;
    }
}
}  // namespace

Sound Synth::sweep(Waveform w, float fromHz, float toHz, float seconds, float amplitude, bool exponential) const {
    Sound s = silence(seconds);
    const double f0 = std::clamp(static_cast<double>(finiteOr(fromHz, 0.0f)), 0.0, 0.5 * rate_);
    const double f1 = std::clamp(static_cast<double>(finiteOr(toHz, 0.0f)), 0.0, 0.5 * rate_);
    const float amp = finiteOr(amplitude, 0.0f);
    const size_t n = s.samples.size();
    if (n == 0 || s.outline) return s;
    // A geometric glide needs a ratio between two positive frequencies, so one that starts or ends
    // at 0 Hz falls back to linear.
    const bool expo = exponential && f0 > 0.0 && f1 > 0.0 && f0 != f1;
    // There is one step fewer than samples, so the last sample is made at the target pitch. From
    // 100 to 400 Hz over 3 samples, the exponential factor is 2 (100, 200, 400) and the linear
    // step is 150 (100, 250, 400). A single sample uses 1 to avoid dividing by zero.
    const double steps = n > 1 ? static_cast<double>(n - 1) : 1.0;
    const double mul = expo ? std::pow(f1 / f0, 1.0 / steps) : 1.0;
    const double add = expo ? 0.0 : (f1 - f0) / steps;
    float* out = s.samples.data();
    switch (w) {
        case Waveform::Sine:
            oscillate<Waveform::Sine>(out, n, f0, mul, add, rate_, amp);
            break;
        case Waveform::Square:
            oscillate<Waveform::Square>(out, n, f0, mul, add, rate_, amp);
            break;
        case Waveform::Triangle:
            oscillate<Waveform::Triangle>(out, n, f0, mul, add, rate_, amp);
            break;
        case Waveform::Saw:
            oscillate<Waveform::Saw>(out, n, f0, mul, add, rate_, amp);
            break;
    }
    return s;
}

Sound Synth::noise(float seconds, float amplitude, NoiseColor color) {
    Sound s = silence(seconds);
    // An outline returns before any random() call, so it leaves the generator state as it was.
    if (s.outline) return s;
    const float amp = finiteOr(amplitude, 0.0f);
    double b0 = 0, b1 = 0, b2 = 0;
    for (float& v : s.samples) {
        const float w = random();
        switch (color) {
            case NoiseColor::White:
                v = w;
                break;
            case NoiseColor::Pink:
                // Three leaky sums with long, medium and short memory are added to a little raw
                // noise, which tilts the spectrum towards the low end.
                b0 = 0.99765 * b0 + w * 0.0990460;
                b1 = 0.96300 * b1 + w * 0.2965164;
                b2 = 0.57000 * b2 + w * 1.0526913;
                v = static_cast<float>(b0 + b1 + b2 + w * 0.1848);
                break;
            case NoiseColor::Brown:
                // A running sum of noise that leaks: the division pulls the level back towards
                // zero, where a plain sum would wander off without limit.
                b0 = (b0 + 0.02 * w) / 1.02;
                v = static_cast<float>(b0);
                break;
        }
    }
    // White noise already spans -1..1, so amplitude is a plain factor. The peak of the filtered
    // colours depends on the random run, so they are scaled to reach the amplitude exactly.
    if (color == NoiseColor::White)
        gain(s, amp);
    else
        normalize(s, std::abs(amp));
    return s;
}

void Synth::lowPass(Sound& s, float cutoffHz, float q) {
    if (!s.outline) biquad(s, Filter::LowPass, cutoffHz, q);
}
void Synth::highPass(Sound& s, float cutoffHz, float q) {
    if (!s.outline) biquad(s, Filter::HighPass, cutoffHz, q);
}
void Synth::bandPass(Sound& s, float centreHz, float q) {
    if (!s.outline) biquad(s, Filter::BandPass, centreHz, q);
}

void Synth::envelope(Sound& s, const Adsr& e) {
    const size_t n = s.samples.size();
    if (n == 0 || s.rate <= 0 || s.outline) return;
    const double rate = s.rate;
    const double a = std::max(0.0f, finiteOr(e.attack, 0.0f)) * rate;
    const double d = std::max(0.0f, finiteOr(e.decay, 0.0f)) * rate;
    const double sus = std::clamp(finiteOr(e.sustain, 1.0f), 0.0f, 1.0f);
    // A release longer than the sound is cut to its length, which keeps releaseAt from going
    // negative.
    const double r = std::min(static_cast<double>(n), std::max(0.0f, finiteOr(e.release, 0.0f)) * rate);
    const double releaseAt = static_cast<double>(n) - r;
    // Level before the release, at sample i. The comparisons also guard the divisions: with a zero
    // attack or decay its branch is never entered.
    auto held = [&](double i) {
        if (i < a) return i / a;
        if (i < a + d) return 1.0 - (1.0 - sus) * (i - a) / d;
        return sus;
    };
    // A release that starts during the attack or decay falls from wherever the level got to.
    const double fromLevel = held(releaseAt);
    for (size_t k = 0; k < n; ++k) {
        const double i = static_cast<double>(k);
        const double level = i < releaseAt ? held(i) : fromLevel * (1.0 - (i - releaseAt) / std::max(r, 1.0));
        s.samples[k] *= static_cast<float>(level);
    }
}

void Synth::decay(Sound& s, float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f || s.rate <= 0 || s.outline) return;
    // exp(k * i) as a running product: one multiply a sample instead of an exp.
    const double step = std::exp(std::log(0.001) / (static_cast<double>(seconds) * s.rate));
    double level = 1.0;
    for (float& v : s.samples) {
        v *= static_cast<float>(level);
        level *= step;
    }
}

void Synth::fadeIn(Sound& s, float seconds) {
    if (s.outline) return;
    const size_t m = std::min(s.samples.size(), frameCount(seconds, s.rate));
    // The ramp starts at 0 and stops one step short of full: 4 frames get 0, 0.25, 0.5 and 0.75,
    // and the fifth is untouched. With m at 0 the loop, and its division, never runs.
    for (size_t i = 0; i < m; ++i) s.samples[i] *= static_cast<float>(i) / static_cast<float>(m);
}

void Synth::fadeOut(Sound& s, float seconds) {
    if (s.outline) return;
    const size_t n = s.samples.size();
    const size_t m = std::min(n, frameCount(seconds, s.rate));
    // Walks backwards from the end, so the very last sample becomes 0.
    for (size_t i = 0; i < m; ++i) s.samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(m);
}

void Synth::gain(Sound& s, float factor) {
    if (s.outline) return;
    const float g = finiteOr(factor, 0.0f);
    for (float& v : s.samples) v *= g;
}

void Synth::normalize(Sound& s, float peak) {
    if (s.outline) return;
    float top = 0.0f;
    for (float v : s.samples) top = std::max(top, std::abs(v));
    // A silent sound has no peak to scale from and is left as it is.
    if (top > 0.0f) gain(s, finiteOr(peak, 0.9f) / top);
}

void Synth::drive(Sound& s, float amount) {
    const float k = std::max(0.0f, finiteOr(amount, 0.0f));
    if (k <= 0.0f || s.outline) return;
    // Dividing by tanh(k) keeps full scale at full scale while quieter samples are lifted: with k
    // = 2, 1 stays 1 and 0.5 becomes about 0.79. A k of zero has returned above, as it would
    // divide by zero here.
    const float norm = 1.0f / std::tanh(k);
    for (float& v : s.samples) v = std::tanh(k * v) * norm;
}

void Synth::echo(Sound& s, float delay, float feedback, int repeats) {
    const size_t d = frameCount(delay, s.rate);
    const float fb = std::clamp(finiteOr(feedback, 0.0f), -0.99f, 0.99f);
    if (d == 0 || fb == 0.0f || repeats <= 0 || s.frames() == 0) return;
    // The repeat count sets only how much room is added for the echoes to ring out, at most 64
    // delays.
    const size_t tail = d * static_cast<size_t>(std::min(repeats, 64));
    if (s.outline) {
        s.outlineFrames += tail;
        return;
    }
    s.samples.resize(s.samples.size() + tail, 0.0f);
    // Must run forwards: each sample reads one that already contains its own echoes, which is what
    // makes the repeats. With feedback 0.5 and a delay of 100 frames, a lone 1 at frame 0 returns
    // as 0.5 at 100 and 0.25 at 200.
    for (size_t i = d; i < s.samples.size(); ++i) s.samples[i] += fb * s.samples[i - d];
}

void Synth::setFrames(Sound& s, size_t frames) {
    if (s.outline)
        s.outlineFrames = frames;
    else
        s.samples.resize(frames, 0.0f);
}

void Synth::place(Sound& into, const Sound& part, float atSeconds, float g) {
    if (part.frames() == 0) return;
    // Only the offset uses into's rate; the part's samples are added one for one, without
    // resampling.
    const size_t at = frameCount(atSeconds, into.rate);
    if (part.outline || into.outline) {
        // One outline turns the result into an outline, so the end is worked out before the
        // samples are dropped. A part of 80 frames placed at 50 in a sound of 100 gives 130.
        const size_t end = std::max(into.frames(), at + part.frames());
        into.samples = {};
        into.outline = true;
        into.outlineFrames = end;
        return;
    }
    if (into.samples.size() < at + part.samples.size()) into.samples.resize(at + part.samples.size(), 0.0f);
    const float k = finiteOr(g, 0.0f);
    for (size_t i = 0; i < part.samples.size(); ++i) into.samples[at + i] += part.samples[i] * k;
}

Sound Synth::mix(const std::vector<Sound>& parts) {
    Sound out;
    if (!parts.empty()) out.rate = parts.front().rate;
    // Parts all start at 0 and are summed without scaling down, so the result is as long as the
    // longest and may go beyond full scale.
    for (const Sound& p : parts) place(out, p, 0.0f);
    return out;
}

Sound Synth::concat(const std::vector<Sound>& parts) {
    Sound out;
    if (!parts.empty()) out.rate = parts.front().rate;
    // Decided before the loop, because a single outline anywhere means that every part contributes
    // only its length.
    const bool outline = std::any_of(parts.begin(), parts.end(), [](const Sound& p) { return p.outline; });
    for (const Sound& p : parts) {
        if (outline)
            out.outlineFrames += p.frames();
        else
            out.samples.insert(out.samples.end(), p.samples.begin(), p.samples.end());
    }
    out.outline = outline;
    return out;
}

Sound Synth::repeat(const Sound& s, int times) {
    Sound out;
    out.rate = s.rate;
    // Zero or negative counts give an empty sound that keeps the rate.
    const int n = std::clamp(times, 0, 10000);
    if (s.outline) {
        out.outline = true;
        out.outlineFrames = s.frames() * static_cast<size_t>(n);
        return out;
    }
    out.samples.reserve(s.samples.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.samples.insert(out.samples.end(), s.samples.begin(), s.samples.end());
    return out;
}

// Equal temperament around note 69 at 440 Hz: 12 notes up doubles it, so 81 gives 880.
float Synth::noteHz(int midiNote) { return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f); }

namespace {
// Finiteness is tested first because clamp would let a NaN through. Infinities become 0 rather
// than full scale.
float clean(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }
}  // namespace

std::shared_ptr<AudioClip> Synth::toClip(const std::string& name, const Sound& s) {
    if (s.outline) return AudioClip::silent(name, 1, s.rate, static_cast<int64_t>(s.frames()));
    std::vector<float> data(s.samples.size());
    std::transform(s.samples.begin(), s.samples.end(), data.begin(), clean);
    return AudioClip::create(name, 1, s.rate, std::move(data));
}

std::shared_ptr<AudioClip> Synth::toStereoClip(const std::string& name, const Sound& left, const Sound& right) {
    if (left.outline || right.outline)
        return AudioClip::silent(name, 2, left.rate, static_cast<int64_t>(std::max(left.frames(), right.frames())));
    const size_t n = std::max(left.samples.size(), right.samples.size());
    // The zero fill pads the shorter side with silence. Left goes to even positions and right to
    // odd ones, both at the left sound's rate.
    std::vector<float> data(2 * n, 0.0f);
    for (size_t i = 0; i < left.samples.size(); ++i) data[2 * i] = clean(left.samples[i]);
    for (size_t i = 0; i < right.samples.size(); ++i) data[2 * i + 1] = clean(right.samples[i]);
    return AudioClip::create(name, 2, left.rate, std::move(data));
}

}  // namespace platform
