#pragma once
// Sounds made in code: enough to build shots, clicks, alarms, ambience and simple music loops
// without a file on disk.
//
//   Synth synth;                                        // 48 kHz, fixed seed: same sound every run
//   Sound crack = synth.noise(0.25f);
//   Synth::lowPass(crack, 2500.0f);
//   Synth::envelope(crack, {0.001f, 0.08f, 0.2f, 0.12f});
//   Resources::put("audio/shot", Synth::toClip("audio/shot", crack));
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"

namespace platform {

// A mono signal being built.
struct Sound {
    int rate = 48000;
    std::vector<float> samples;
    // Only its length was made (an outline synth's): it holds no samples, it is silence, and every
    // effect leaves it so. Effects that lengthen a sound (an echo, a part placed past its end)
    // still lengthen it.
    bool outline = false;
    size_t outlineFrames = 0;
    size_t frames() const { return outline ? outlineFrames : samples.size(); }
    float seconds() const { return rate > 0 ? static_cast<float>(frames()) / static_cast<float>(rate) : 0.0f; }
};

enum class Waveform { Sine, Square, Triangle, Saw };
enum class NoiseColor { White, Pink, Brown };

// Attack, decay and release in seconds; sustain as a level 0..1. The release ends the sound.
struct Adsr {
    float attack = 0.01f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.2f;
};

class Synth {
public:
    explicit Synth(int rate = 48000, uint32_t seed = 1);
    int rate() const { return rate_; }
    // An outline synth makes sounds of the very lengths the same calls would give, without
    // computing a sample: for a game that nobody hears (headless runs) the lengths are all that
    // matters (when a clip ends, how long a voice plays).
    void setOutline(bool outline) { outline_ = outline; }
    bool outline() const { return outline_; }

    // --- Sources ---------------------------------------------------------------------------
    Sound silence(float seconds) const;
    Sound tone(Waveform wave, float hz, float seconds, float amplitude = 1.0f) const;
    // A glide from one pitch to another; exponential glides sound even across octaves.
    Sound sweep(Waveform wave, float fromHz, float toHz, float seconds, float amplitude = 1.0f,
                bool exponential = true) const;
    // Noise from the synth's own generator: the same seed gives the same noise.
    Sound noise(float seconds, float amplitude = 1.0f, NoiseColor color = NoiseColor::White);

    // --- Shaping (in place) ----------------------------------------------------------------
    static void lowPass(Sound& s, float cutoffHz, float q = 0.7071f);
    static void highPass(Sound& s, float cutoffHz, float q = 0.7071f);
    static void bandPass(Sound& s, float centreHz, float q = 1.0f);
    // Scales the sound by an ADSR envelope spread over its length; the release takes the tail.
    static void envelope(Sound& s, const Adsr& adsr);
    // Exponential decay to -60 dB after `seconds`: plucks, clicks, shot tails.
    static void decay(Sound& s, float seconds);
    static void fadeIn(Sound& s, float seconds);
    static void fadeOut(Sound& s, float seconds);
    static void gain(Sound& s, float factor);
    // Scales so that the loudest sample reaches `peak`.
    static void normalize(Sound& s, float peak = 0.9f);
    // tanh saturation: grit for shots and engines.
    static void drive(Sound& s, float amount);
    // Repeats the sound after `delay` seconds, each echo `feedback` times the last (rooftops, streets).
    static void echo(Sound& s, float delay, float feedback, int repeats = 4);
    // Cuts the sound, or pads it with silence, to exactly `frames` samples.
    static void setFrames(Sound& s, size_t frames);

    // --- Combining -------------------------------------------------------------------------
    // Adds `part` into `into` at `atSeconds`, growing `into` as needed.
    static void place(Sound& into, const Sound& part, float atSeconds, float gain = 1.0f);
    static Sound mix(const std::vector<Sound>& parts);
    static Sound concat(const std::vector<Sound>& parts);
    // Repeats a sound n times end to end.
    static Sound repeat(const Sound& s, int times);

    // Equal-tempered pitch of a MIDI note (69 = A4 = 440 Hz).
    static float noteHz(int midiNote);

    // --- Clips -----------------------------------------------------------------------------
    static std::shared_ptr<AudioClip> toClip(const std::string& name, const Sound& s);
    // A stereo clip from two sounds of the same rate (the shorter is padded with silence).
    static std::shared_ptr<AudioClip> toStereoClip(const std::string& name, const Sound& left, const Sound& right);

private:
    float random();  // -1..1
    int rate_;
    uint32_t state_;
    bool outline_ = false;
};

}  // namespace platform
