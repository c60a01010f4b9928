// Mixing cost: 32 voices at 48 kHz, reported as the share of one core that real-time playback
// takes (time to mix a second of audio over one second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/Synth.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

using namespace platform;

namespace {

struct Scene {
    Engine engine;
    AudioMixer& mixer = engine.system<AudioMixer>();

    explicit Scene(int voices) {
        Log::setMinimumLevel(LogLevel::Warning);
        engine.createObject("Ears").addComponent<AudioListener>();
        Synth synth;
        auto mono = Synth::toClip("bench/mono", synth.noise(2.0f, 0.3f, NoiseColor::Pink));
        auto stereo = Synth::toStereoClip("bench/stereo", synth.tone(Waveform::Saw, 110.0f, 3.0f, 0.2f),
                                          synth.tone(Waveform::Square, 165.0f, 3.0f, 0.2f));
        auto slow = AudioClip::create("bench/44k", 1, 44100, synth.tone(Waveform::Sine, 440.0f, 1.0f, 0.2f).samples);
        for (int i = 0; i < voices; ++i) {
            GameObject& go = engine.createObject("Source");
            go.transform().setPosition({std::sin(static_cast<float>(i)) * 20.0f, 0.0f, static_cast<float>(i)});
            auto& s = go.addComponent<AudioSource>();
            s.playOnAwake = false;
            s.loop = true;
            s.clip = i % 3 == 0 ? stereo : (i % 3 == 1 ? mono : slow);
            // A mix of plain playback, resampling and 3D voices, as in a busy street.
            s.pitch = i % 4 == 0 ? 1.0f : 0.8f + 0.05f * static_cast<float>(i % 9);
            s.spatialBlend = i % 2 ? 1.0f : 0.0f;
            s.maxDistance = 100.0f;
            s.outputGroup = i % 5 == 0 ? "Music" : "Sound";
            s.volume = 0.1f;
            s.play();
        }
        mixer.setDeviceAttached(true);
        engine.step(1.0 / 60.0);
    }
};

void BM_Mix32Voices(benchmark::State& state) {
    Scene scene(32);
    const int block = static_cast<int>(state.range(0));
    std::vector<float> out(2 * static_cast<size_t>(block));
    int64_t frames = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.mixer.mix(out.data(), block);
        benchmark::DoNotOptimize(out.data());
        frames += block;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double audio = static_cast<double>(frames) / scene.mixer.sampleRate();
    state.counters["core_pct"] = 100.0 * elapsed / audio;
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_Mix32Voices)->Arg(256)->Arg(1024);

// The game-thread side: one frame of handing 32 sources' gains to their voices.
void BM_FrameUpdate32Sources(benchmark::State& state) {
    Scene scene(32);
    for (auto _ : state) scene.engine.step(1.0 / 60.0);
}
BENCHMARK(BM_FrameUpdate32Sources);

// Start-up sound making: one second of each oscillator (a glide, as kicks and sirens use) and a
// shot-like decay over it. Reported as seconds of sound made per second.
void BM_SynthSweepAndDecay(benchmark::State& state) {
    const auto wave = static_cast<Waveform>(state.range(0));
    Synth synth;
    int64_t frames = 0;
    for (auto _ : state) {
        Sound s = synth.sweep(wave, 140.0f, 45.0f, 1.0f, 0.9f);
        Synth::decay(s, 0.3f);
        benchmark::DoNotOptimize(s.samples.data());
        frames += static_cast<int64_t>(s.samples.size());
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_SynthSweepAndDecay)
    ->Arg(static_cast<int>(Waveform::Sine))
    ->Arg(static_cast<int>(Waveform::Square))
    ->Arg(static_cast<int>(Waveform::Saw));

}  // namespace
