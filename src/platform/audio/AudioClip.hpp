#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A sound held in memory: interleaved float samples in -1..1, one or two channels.
// A clip never changes once made, so the audio thread can read it while the game plays it.
// A clip may also be made while its samples are still being computed elsewhere (sounds made in
// code at start-up): the first call that needs them (its length, its samples) waits for them.
class AudioClip {
public:
    // `samples` is interleaved (L R L R ... for stereo); a trailing partial frame is dropped.
    // Channels are clamped to 1..2 and the frequency to at least 1 Hz.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

    static std::shared_ptr<AudioClip> create(std::string name, int channels, int frequency,
                                             std::vector<float> samples) {
        return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(samples));
    }
    // Silence of `frames` sample frames that holds no samples at all (a sound nobody will hear,
    // kept for its length): data() is empty and sample() reads 0.
    static std::shared_ptr<AudioClip> silent(std::string name, int channels, int frequency, int64_t frames);
    // A clip whose samples `pending` will deliver. Its name, channels and frequency are known now.
    static std::shared_ptr<AudioClip> deferred(std::string name, int channels, int frequency,
                                               std::shared_future<std::vector<float>> pending);
    AudioClip(std::string name, int channels, int frequency, std::shared_future<std::vector<float>> pending);

    // True once the samples are in (always, for a clip made from samples).
    bool ready() const { return ready_.load(std::memory_order_acquire); }

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Holds no samples: silence of its length (see silent()).
    bool silentOnly() const {
        resolve();
        return data_.empty();
    }
    // Sample frames per channel.
    int64_t samples() const {
        resolve();
        return frames_;
    }
    // Seconds.
    float length() const { return static_cast<float>(static_cast<double>(samples()) / frequency_); }
    const std::vector<float>& data() const {
        resolve();
        return data_;
    }
    // One sample of one channel; 0 outside the clip.
    float sample(int64_t frame, int channel = 0) const;

private:
    void resolve() const {
        if (!ready()) wait();
    }
    void wait() const;
    void adopt(std::vector<float> samples) const;

    std::string name_;
    int channels_;
    int frequency_;
    // Filled once, before ready_ is set; read-only afterwards.
    mutable int64_t frames_ = 0;
    mutable std::vector<float> data_;
    mutable std::shared_future<std::vector<float>> pending_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> ready_{false};
};

}  // namespace platform
