/*
 * Synthesises the game's sounds from a table of named recipes and hands them out as clips. Small
 * generators combine tones, sweeps and noise into a Sound; build looks up a short name, submits
 * its recipe to the Workshop and caches the clip, so later requests get the same one. With
 * g_silent set, the recipe runs at once in outline mode and only its length is kept. The clip
 * cache has no lock, so calls that reach build belong on one thread.
 */
#include "audio/GameSounds.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "platform/audio/Synth.hpp"
#include "platform/scene/Resources.hpp"

using namespace platform;

namespace {

constexpr int kRate = 48000;

// Set while a recipe runs for a game nobody hears: its synths make outlines (lengths only).
thread_local bool t_outline = false;
// Clips not made yet are made as outlines (GameSounds::makeSilent).
bool g_silent = false;

// Carries the outline flag of the current thread into the synth. A recipe that constructed a Synth
// directly would compute real samples even in a silent run.
Synth makeSynth(uint32_t seed) {
    Synth s(kRate, seed);
    s.setOutline(t_outline);
    return s;
}

Sound click(float hz, float seconds, uint32_t seed) {
    Synth s = makeSynth(seed);
    Sound body = s.tone(Waveform::Square, hz, seconds, 0.5f);
    Sound tick = s.noise(seconds * 0.4f, 0.6f);
    Synth::highPass(tick, 3000.0f);
    Sound out = Synth::mix({body, tick});
    Synth::decay(out, seconds);
    Synth::normalize(out, 0.7f);
    return out;
}

// A rifle report: a sharp crack, a low thump under it, and a rolling tail off the buildings.
Sound rifleShot() {
    Synth s = makeSynth(9);
    Sound crack = s.noise(0.12f, 1.0f);
    Synth::highPass(crack, 1200.0f);
    Synth::decay(crack, 0.1f);
    Sound thump = s.sweep(Waveform::Sine, 140.0f, 45.0f, 0.25f, 1.0f);
    Synth::decay(thump, 0.25f);
    Sound tail = s.noise(1.1f, 0.5f, NoiseColor::Brown);
    Synth::lowPass(tail, 900.0f);
    Synth::envelope(tail, {0.01f, 0.15f, 0.4f, 0.8f});
    Sound out = Synth::mix({crack, thump});
    // The tail enters 20 ms after the crack, which leaves the attack sharp. Drive comes before
    // echo, so the repeats copy the already saturated shot, and normalize comes last because both
    // change the peak.
    Synth::place(out, tail, 0.02f, 0.6f);
    Synth::drive(out, 2.0f);
    Synth::echo(out, 0.23f, 0.3f, 3);
    Synth::normalize(out, 0.95f);
    return out;
}

// Bolt work: two metallic clicks and a slide between them.
Sound reload() {
    Synth s = makeSynth(14);
    // The silence sets the length to 0.7 s and the parts are laid over it: a click at 0, the slide
    // from 0.12 to 0.30, clicks at 0.35 and 0.55. The last ends at 0.59 s, within the silence.
    Sound out = s.silence(0.7f);
    Synth::place(out, click(2400.0f, 0.05f, 31), 0.0f);
    Sound slide = s.noise(0.18f, 0.4f);
    Synth::bandPass(slide, 2500.0f, 2.0f);
    Synth::envelope(slide, {0.02f, 0.05f, 0.6f, 0.08f});
    Synth::place(out, slide, 0.12f);
    Synth::place(out, click(1800.0f, 0.06f, 32), 0.35f);
    Synth::place(out, click(3000.0f, 0.04f, 33), 0.55f, 0.8f);
    Synth::normalize(out, 0.8f);
    return out;
}

Sound alarm() {
    Synth s = makeSynth(4);
    std::vector<Sound> parts;
    for (int i = 0; i < 4; ++i) {
        Sound up = s.sweep(Waveform::Saw, 600.0f, 1200.0f, 0.25f, 0.5f);
        Sound down = s.sweep(Waveform::Saw, 1200.0f, 600.0f, 0.25f, 0.5f);
        parts.push_back(up);
        parts.push_back(down);
    }
    Sound out = Synth::concat(parts);
    Synth::lowPass(out, 3500.0f);
    Synth::fadeIn(out, 0.02f);
    Synth::fadeOut(out, 0.05f);
    Synth::normalize(out, 0.75f);
    return out;
}

// Plays the MIDI numbers noteSeconds apart; 0 or less is a rest that only moves time on. Each tone
// lasts noteSeconds + release, so its tail overlaps the next note. With four notes, 0.28 and 0.3,
// the last starts at 0.84 s and the sound ends at 1.42 s. A rest at the end adds no length.
Sound notes(const std::vector<int>& midi, float noteSeconds, Waveform wave, float release, uint32_t seed) {
    Synth s = makeSynth(seed);
    Sound out;
    out.rate = s.rate();
    // Room for every note and the last release at once: placing note after note would otherwise
    // move the whole loop to a bigger buffer again and again.
    out.samples.reserve(
        static_cast<size_t>((noteSeconds * static_cast<float>(midi.size()) + release) * static_cast<float>(out.rate)) +
        16);
    float at = 0.0f;
    for (int n : midi) {
        if (n > 0) {
            Sound t = s.tone(wave, Synth::noteHz(n), noteSeconds + release, 0.5f);
            Synth::envelope(t, {0.01f, 0.08f, 0.6f, release});
            Synth::place(out, t, at);
        }
        at += noteSeconds;
    }
    // An empty list, or one of rests alone, has placed nothing; one note's length of silence keeps
    // the result from having zero frames.
    if (out.frames() == 0) out = s.silence(noteSeconds);
    Synth::normalize(out, 0.8f);
    return out;
}

Sound chord(const std::vector<int>& midi, float seconds, Waveform wave, uint32_t seed) {
    Synth s = makeSynth(seed);
    std::vector<Sound> parts;
    for (int n : midi) parts.push_back(s.tone(wave, Synth::noteHz(n), seconds, 0.4f));
    Sound out = Synth::mix(parts);
    Synth::envelope(out, {0.02f, 0.2f, 0.6f, seconds * 0.5f});
    Synth::normalize(out, 0.8f);
    return out;
}

// The thud falls from 1.8 times lowHz to lowHz, 108 to 60 Hz for the head shot, while noise over
// the first half gives the contact. A lower noiseCut makes the hit duller.
Sound impact(float lowHz, float noiseCut, float seconds, uint32_t seed) {
    Synth s = makeSynth(seed);
    Sound thud = s.sweep(Waveform::Sine, lowHz * 1.8f, lowHz, seconds, 1.0f);
    Synth::decay(thud, seconds);
    Sound smack = s.noise(seconds * 0.5f, 0.8f, NoiseColor::Pink);
    Synth::lowPass(smack, noiseCut);
    Synth::decay(smack, seconds * 0.4f);
    Sound out = Synth::mix({thud, smack});
    Synth::drive(out, 1.5f);
    Synth::normalize(out, 0.85f);
    return out;
}

// A blast: a deep falling boom under a long rumble of brown noise, with a crack on top.
Sound explosion() {
    Synth s = makeSynth(50);
    Sound boom = s.sweep(Waveform::Sine, 90.0f, 32.0f, 1.6f, 1.0f);
    Synth::decay(boom, 1.4f);
    Sound rumble = s.noise(2.2f, 0.9f, NoiseColor::Brown);
    Synth::lowPass(rumble, 500.0f);
    Synth::decay(rumble, 1.8f);
    Sound crack = s.noise(0.25f, 0.7f, NoiseColor::White);
    Synth::lowPass(crack, 4000.0f);
    Synth::decay(crack, 0.12f);
    Sound out = Synth::mix({boom, rumble, crack});
    Synth::drive(out, 2.0f);
    Synth::normalize(out, 0.9f);
    return out;
}

Sound glass() {
    Synth s = makeSynth(7);
    Sound out = s.noise(0.6f, 0.6f);
    Synth::highPass(out, 3500.0f);
    Synth::decay(out, 0.5f);
    for (int i = 0; i < 6; ++i) {
        Sound ting = s.tone(Waveform::Sine, 3000.0f + 650.0f * i, 0.25f, 0.3f);
        Synth::decay(ting, 0.2f);
        Synth::place(out, ting, 0.03f * i + 0.01f);
    }
    Synth::normalize(out, 0.8f);
    return out;
}

// A voice-like blip burst for dialogue boxes: band-passed buzz in syllables.
Sound chatter(int syllables, float baseHz, uint32_t seed) {
    Synth s = makeSynth(seed);
    Sound out;
    out.rate = s.rate();
    for (int i = 0; i < syllables; ++i) {
        // Varies the pitch over five levels without a random source: i * 7 modulo 5 moves on by
        // two each time. Seed 15 gives the steps 0, 2, 4, 1, 3, so a base of 180 Hz becomes 180,
        // 223.2, 266.4, 201.6 and 244.8 Hz.
        float hz = baseHz * (1.0f + 0.12f * static_cast<float>((i * 7 + static_cast<int>(seed)) % 5));
        Sound syl = s.tone(Waveform::Saw, hz, 0.11f, 0.5f);
        Synth::bandPass(syl, hz * 3.0f, 1.5f);
        Synth::envelope(syl, {0.01f, 0.03f, 0.7f, 0.04f});
        Synth::place(out, syl, 0.14f * i);
    }
    Synth::normalize(out, 0.7f);
    return out;
}

Sound slowMo() {
    Synth s = makeSynth(10);
    Sound whoosh = s.noise(1.2f, 0.6f, NoiseColor::Pink);
    Synth::lowPass(whoosh, 700.0f);
    Synth::envelope(whoosh, {0.3f, 0.3f, 0.6f, 0.5f});
    Sound drop = s.sweep(Waveform::Sine, 220.0f, 55.0f, 1.2f, 0.7f);
    Synth::fadeOut(drop, 0.6f);
    Sound out = Synth::mix({whoosh, drop});
    Synth::normalize(out, 0.8f);
    return out;
}

Sound stamp() {
    Sound out = impact(70.0f, 1500.0f, 0.3f, 11);
    Synth s = makeSynth(111);
    Sound paper = s.noise(0.08f, 0.3f);
    Synth::highPass(paper, 2000.0f);
    Synth::decay(paper, 0.08f);
    Synth::place(out, paper, 0.0f);
    // impact has already normalized its result, but the paper noise added at the same instant can
    // raise the peak, so the level is set again.
    Synth::normalize(out, 0.85f);
    return out;
}

Sound scratch() {
    Synth s = makeSynth(3);
    Sound out = s.noise(0.9f, 0.7f);
    Synth::bandPass(out, 1800.0f, 0.8f);
    // Back-and-forth strokes: a scratch is a pen scoring the result card.
    Sound strokes = Synth::repeat(s.tone(Waveform::Triangle, 6.0f, 1.0f / 6.0f, 1.0f), 6);
    // The strokes last 1 s against 0.9 s of noise, so the noise runs out first. The gain moves
    // between 0.3 and 1.0, and abs turns each triangle cycle into two swells, about twelve a
    // second.
    for (size_t i = 0; i < out.samples.size() && i < strokes.samples.size(); ++i)
        out.samples[i] *= 0.3f + 0.7f * std::abs(strokes.samples[i]);
    Synth::fadeOut(out, 0.1f);
    Synth::normalize(out, 0.7f);
    return out;
}

Sound scroller() {
    Synth s = makeSynth(18);
    Sound out = s.silence(0.5f);
    for (int i = 0; i < 8; ++i) Synth::place(out, click(1500.0f + 80.0f * i, 0.02f, 180 + i), 0.06f * i, 0.6f);
    Synth::normalize(out, 0.6f);
    return out;
}

Sound levelStart(int variant) {
    // A short rising sting: minor arpeggio, then a held chord.
    const int root = variant == 0 ? 57 : (variant == 1 ? 55 : 60);
    Sound out = notes({root, root + 3, root + 7, root + 12}, 0.12f, Waveform::Triangle, 0.15f, 130 + variant);
    Sound held = chord({root, root + 3, root + 7}, 0.9f, Waveform::Saw, 140 + variant);
    Synth::lowPass(held, 2000.0f);
    // The chord enters at 0.48 s, when the four notes of 0.12 s have had their time, and sounds
    // under the last note's release. A change to the note length has to move this offset too.
    Synth::place(out, held, 0.48f, 0.6f);
    Synth::normalize(out, 0.8f);
    return out;
}

Sound humanHit(int variant) { return impact(90.0f + 25.0f * variant, 900.0f + 300.0f * variant, 0.22f, 120 + variant); }

Sound heartbeat() {
    Synth s = makeSynth(21);
    Sound out = s.silence(1.0f);
    Sound lub = s.sweep(Waveform::Sine, 70.0f, 45.0f, 0.12f, 1.0f);
    Synth::decay(lub, 0.12f);
    Sound dub = s.sweep(Waveform::Sine, 60.0f, 40.0f, 0.1f, 0.8f);
    Synth::decay(dub, 0.1f);
    Synth::place(out, lub, 0.0f);
    Synth::place(out, dub, 0.22f);
    Sound breath = s.noise(0.9f, 0.15f, NoiseColor::Pink);
    Synth::bandPass(breath, 600.0f, 0.7f);
    Synth::envelope(breath, {0.35f, 0.1f, 0.7f, 0.4f});
    Synth::place(out, breath, 0.05f);
    Synth::normalize(out, 0.8f);
    return out;
}

// A coin is a short note and a longer, higher one, 0.26 s together. Coins start 0.09 s apart and
// overlap, so three last 0.18 + 0.26 = 0.44 s.
Sound coins(int count, uint32_t seed) {
    Synth s = makeSynth(seed);
    Sound out;
    out.rate = s.rate();
    for (int i = 0; i < count; ++i) {
        Sound a = s.tone(Waveform::Square, Synth::noteHz(83), 0.06f, 0.3f);
        Sound b = s.tone(Waveform::Square, Synth::noteHz(88), 0.2f, 0.3f);
        Synth::decay(b, 0.2f);
        Sound ding = Synth::concat({a, b});
        Synth::place(out, ding, 0.09f * i);
    }
    Synth::normalize(out, 0.6f);
    return out;
}

// A few bars over a bass line and a beat: tonal, so it reads as music and not noise.
Sound musicLoop(const std::vector<int>& melody, const std::vector<int>& bass, float beat, Waveform lead, bool drums,
                uint32_t seed) {
    Synth s = makeSynth(seed);
    Sound out = notes(melody, beat, lead, 0.08f, seed);
    Synth::gain(out, 0.5f);
    // A bass note lasts two beats, so the bass list needs half as many entries as the melody: 16
    // against 32 in both tracks.
    Sound low = notes(bass, beat * 2.0f, Waveform::Triangle, 0.05f, seed + 1);
    Synth::gain(low, 0.6f);
    Synth::place(out, low, 0.0f);
    if (drums) {
        const int beats = static_cast<int>(melody.size());
        for (int i = 0; i < beats; ++i) {
            if (i % 2 == 0) {
                Sound kick = s.sweep(Waveform::Sine, 120.0f, 40.0f, 0.15f, 0.8f);
                Synth::decay(kick, 0.15f);
                Synth::place(out, kick, beat * i);
            } else {
                Sound hat = s.noise(0.05f, 0.2f);
                Synth::highPass(hat, 6000.0f);
                Synth::decay(hat, 0.05f);
                Synth::place(out, hat, beat * i);
            }
        }
    }
    // Exactly the bars' length, so the loop does not stutter.
    Synth::setFrames(out, static_cast<size_t>(beat * static_cast<float>(melody.size()) * static_cast<float>(out.rate)));
    // The bass release had carried the gameplay loop to 16 * 0.5 + 0.05 = 8.05 s; the cut brings
    // it to 0.25 * 32 = 8 s, or 384000 frames. The level is set on what remains.
    Synth::normalize(out, 0.7f);
    return out;
}

Sound gameplayMusic() {
    // A minor, tense and low: eight bars of eighths over a pedal bass.
    const std::vector<int> melody = {57, 0, 60, 0, 64, 0, 62, 60, 57, 0, 60, 0, 65, 64, 62, 0,
                                     57, 0, 60, 0, 64, 0, 67, 65, 64, 0, 62, 0, 60, 0,  59, 0};
    const std::vector<int> bass = {45, 45, 45, 45, 41, 41, 43, 43, 45, 45, 45, 45, 41, 41, 40, 40};
    return musicLoop(melody, bass, 0.25f, Waveform::Square, true, 200);
}

Sound menuMusic() {
    // C major, slower and open: a heroic theme for the menus.
    const std::vector<int> melody = {60, 64, 67, 72, 71, 67, 64, 67, 65, 69, 72, 69, 67, 64, 62, 0,
                                     60, 64, 67, 72, 74, 72, 71, 67, 69, 65, 67, 64, 62, 59, 60, 0};
    const std::vector<int> bass = {48, 48, 43, 43, 41, 41, 43, 43, 48, 48, 45, 45, 41, 43, 48, 48};
    return musicLoop(melody, bass, 0.3f, Waveform::Triangle, false, 210);
}

using Maker = std::function<Sound()>;

// Built on first use and not changed afterwards, so references to its entries stay valid. clip(FX)
// finds a recipe only if the effect's enumerator name has an entry under fx/ with the same
// spelling, case included.
const std::map<std::string, Maker>& makers() {
    static const std::map<std::string, Maker> m = {
        {"fx/ButtonClick", [] { return click(1800.0f, 0.04f, 1); }},
        {"fx/LevelFail",
         [] {
             return notes({64, 63, 62, 58}, 0.28f, Waveform::Saw, 0.3f, 2);
         }},
        {"fx/LevelComplete",
         [] {
             return notes({60, 64, 67, 72, 0, 72}, 0.15f, Waveform::Square, 0.3f, 3);
         }},
        {"fx/Scratch", scratch},
        {"fx/Alert", alarm},
        {"fx/HeadShot", [] { return impact(60.0f, 2500.0f, 0.35f, 5); }},
        {"fx/BodyShot", [] { return impact(80.0f, 1200.0f, 0.28f, 6); }},
        {"fx/GlassBreak", glass},
        {"fx/DialogBox",
         [] {
             return notes({76, 81}, 0.07f, Waveform::Sine, 0.1f, 8);
         }},
        {"fx/Fire", rifleShot},
        {"fx/SlowMo", slowMo},
        {"fx/Stamp", stamp},
        {"fx/HumanHit", [] { return humanHit(0); }},
        {"fx/HumanHit2", [] { return humanHit(1); }},
        {"fx/HumanHit3", [] { return humanHit(2); }},
        {"fx/levelsound", [] { return levelStart(0); }},
        {"fx/levelsound2", [] { return levelStart(1); }},
        {"fx/Reloading", reload},
        {"fx/dialoge1", [] { return chatter(5, 180.0f, 15); }},
        {"fx/dialoge2", [] { return chatter(7, 150.0f, 16); }},
        {"fx/dialoge3", [] { return chatter(4, 210.0f, 17); }},
        {"fx/Scroller_sound", scroller},
        {"fx/Heartbeat", heartbeat},
        {"music/MainMenu", menuMusic},
        {"music/GamePlay", gameplayMusic},
        {"menu/coin", [] { return coins(1, 40); }},
        {"menu/cash", [] { return coins(3, 41); }},
        {"menu/power",
         [] {
             return notes({72, 76, 79}, 0.06f, Waveform::Sine, 0.1f, 42);
         }},
        {"menu/whoosh",
         [] {
             Synth s = makeSynth(43);
             Sound w = s.noise(0.4f, 0.6f, NoiseColor::Pink);
             Synth::bandPass(w, 900.0f, 0.8f);
             Synth::envelope(w, {0.15f, 0.05f, 0.6f, 0.2f});
             Synth::normalize(w, 0.7f);
             return w;
         }},
        {"menu/beep", [] { return notes({81}, 0.12f, Waveform::Sine, 0.03f, 44); }},
        {"menu/typing",
         [] {
             Synth s = makeSynth(45);
             Sound t = s.silence(0.6f);
             for (int i = 0; i < 6; ++i) Synth::place(t, click(2200.0f + 150.0f * (i % 3), 0.025f, 450 + i), 0.1f * i);
             Synth::normalize(t, 0.6f);
             return t;
         }},
        {"menu/unlock",
         [] {
             return notes({67, 72, 76, 79, 84}, 0.09f, Waveform::Square, 0.25f, 46);
         }},
        {"menu/equip", [] { return reload(); }},
        {"menu/chapter",
         [] {
             return notes({60, 67, 72, 0, 76, 79}, 0.12f, Waveform::Triangle, 0.35f, 47);
         }},
        {"menu/enemyDeath", [] { return impact(65.0f, 1000.0f, 0.4f, 48); }},
        {"sfx/Explosion", explosion},
        {"menu/drone",
         [] {
             Sound b = impact(45.0f, 3000.0f, 0.8f, 49);
             Synth::echo(b, 0.18f, 0.35f, 3);
             Synth::normalize(b, 0.9f);
             return b;
         }},
    };
    return m;
}

// Clips by short name, kept for the life of the process. One made as an outline stays an outline,
// even if makeSilent(false) is called later.
std::map<std::string, std::shared_ptr<AudioClip>>& built() {
    static std::map<std::string, std::shared_ptr<AudioClip>> b;
    return b;
}

// The recipes run on a few threads of their own, so that start-up never waits for them: a clip
// is handed out at once and the first call that needs its samples (playing it, its length)
// waits for that one recipe. The recipes are pure (each has its own seeded synth and touches
// nothing shared); no game code runs on these threads.
class Workshop {
public:
    using Samples = std::vector<float>;
    static Workshop& instance() {
        static Workshop w;
        return w;
    }
    // Returns a future that several holders may wait on. A job is queued only when threads_ shows
    // that a worker exists to take it; without one, a queued job would block its waiter for good.
    std::shared_future<Samples> submit(std::function<Samples()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!threads_.empty()) {
                std::packaged_task<Samples()> task(std::move(job));
                std::shared_future<Samples> done = task.get_future().share();
                queue_.push_back(std::move(task));
                wake_.notify_one();
                return done;
            }
        }
        // No thread to be had: made by the first call that needs it, so that what a run never
        // plays is never made.
        return std::async(std::launch::deferred, std::move(job)).share();
    }
    // Setting stopping_ under the lock keeps it from slipping in between a worker's check and its
    // wait. A recipe already under way runs to its end before join returns, and the join is
    // required, since destroying a joinable std::thread terminates the program.
    ~Workshop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            queue_.clear();  // the process is ending: nobody will play what is not made yet
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

private:
    Workshop() {
        const unsigned cores = usableCores();
        // Leaves one core to the game: 1 core gives no thread, 2 give 1, and 4 or more give 3. An
        // unknown count is reported as 0, and the comparison keeps the unsigned subtraction from
        // wrapping, so that also gives none.
        const unsigned count = std::clamp(cores > 1 ? cores - 1 : 0u, 0u, 3u);
        for (unsigned i = 0; i < count; ++i) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    // The cores this process may run on: on one core, threads of our own would only take turns
    // with the game's main loop.
    static unsigned usableCores() {
#if defined(__linux__)
        // The affinity mask may hold fewer cores than the machine has: a process pinned to one
        // core of 16 gets 1. If the call fails, the general count below is used.
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof(set), &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
        return std::thread::hardware_concurrency();
    }
    void work() {
        for (;;) {
            std::packaged_task<Samples()> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            // Run with the lock released, so that submit and the other workers go on during a long
            // recipe. An exception from the recipe is stored in the future and does not end this
            // thread.
            task();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<Samples()>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

// Sets the calling thread's outline flag for one recipe and clears it afterwards, so that a
// deferred recipe run later on this thread is made in full. Workers have their own flag, which
// stays false.
Sound runRecipe(const Maker& maker, bool outline) {
    t_outline = outline;
    Sound made = maker();
    t_outline = false;
    return made;
}

// Returns the cached clip or makes and registers a new one; null for a name without a recipe. The
// cache uses the short name and Resources the full one: fx/Fire is put as audio/fx/Fire. A cache
// hit does not touch Resources.
std::shared_ptr<AudioClip> build(const std::string& shortName) {
    auto& b = built();
    if (auto it = b.find(shortName); it != b.end()) return it->second;
    auto m = makers().find(shortName);
    if (m == makers().end()) return nullptr;
    const std::string name = "audio/" + shortName;
    const Maker& maker = m->second;
    if (g_silent) {
        // An outline holds only its length: made here and now, with no worker thread started.
        auto clip = AudioClip::silent(name, 1, kRate, static_cast<int64_t>(runRecipe(maker, true).frames()));
        b[shortName] = clip;
        Resources::put(name, clip);
        return clip;
    }
    // The job refers to the table's entry and does not copy it. This holds at exit too: makers()
    // was called above before the Workshop existed, and statics are destroyed in reverse order, so
    // the workers are joined before the table goes.
    auto pending = Workshop::instance().submit([&maker] {
        Sound made = maker();
        std::vector<float> samples = std::move(made.samples);
        // Values that are not finite become 0 before clamp sees them, because clamp would hand NaN
        // back unchanged. Others are limited, so 1.3 becomes 1.
        for (float& v : samples) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        return samples;
    });
    auto clip = AudioClip::deferred(name, 1, kRate, std::move(pending));
    b[shortName] = clip;
    Resources::put(name, clip);
    return clip;
}

// Falls back to ButtonClick for a value without a name, so that clip(FX) still has a recipe to
// look up.
std::string fxName(FX fx) {
    for (auto& [n, e] : enumNames(FX{}))
        if (e == fx) return std::string(n);
    return "ButtonClick";
}

}  // namespace

void GameSounds::makeSilent(bool silent) { g_silent = silent; }

std::vector<std::string> GameSounds::recipes() {
    std::vector<std::string> out;
    for (auto& [name, maker] : makers()) out.push_back(name);
    return out;
}

// Runs on the caller's thread, past the cache and the Workshop, and returns the samples without
// the clamping that build adds. An unknown name gives an empty Sound.
Sound GameSounds::makeAfresh(const std::string& shortName, bool heard) {
    auto m = makers().find(shortName);
    return m == makers().end() ? Sound{} : runRecipe(m->second, !heard);
}

void GameSounds::registerAll() {
    // The music loops are the longest recipes by far: they go to the workshop first.
    build("music/GamePlay");
    build("music/MainMenu");
    for (auto& [name, maker] : makers()) {
        (void)maker;
        // The cache of Resources may have been cleared since: put every clip back under its name.
        Resources::put("audio/" + name, build(name));
    }
}

std::string GameSounds::nameOf(FX fx) { return "audio/fx/" + fxName(fx); }

std::string GameSounds::nameOf(Music music) {
    return music == Music::GamePlay ? "audio/music/GamePlay" : "audio/music/MainMenu";
}

std::string GameSounds::menuName(const std::string& shortName) { return "audio/menu/" + shortName; }

std::shared_ptr<AudioClip> GameSounds::clip(FX fx) { return build("fx/" + fxName(fx)); }

// nameOf gives audio/music/GamePlay; dropping the six characters of the audio/ prefix leaves the
// short name that build expects.
std::shared_ptr<AudioClip> GameSounds::clip(Music music) { return build(nameOf(music).substr(6)); }

std::shared_ptr<AudioClip> GameSounds::menuClip(const std::string& shortName) { return build("menu/" + shortName); }
