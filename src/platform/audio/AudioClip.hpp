#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A sound held in memory: interleaved float samples in -1..1, one or two channels.
// A clip never changes once made, so the audio thread can read it while the game plays it.
class AudioClip {
public:
    // `samples` is interleaved (L R L R ... for stereo); a trailing partial frame is dropped.
    // Channels are clamped to 1..2 and the frequency to at least 1 Hz.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

    static std::shared_ptr<AudioClip> create(std::string name, int channels, int frequency,
                                             std::vector<float> samples) {
        return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(samples));
    }

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames per channel.
    int64_t samples() const { return frames_; }
    // Seconds.
    float length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }
    const std::vector<float>& data() const { return data_; }
    // One sample of one channel; 0 outside the clip.
    float sample(int64_t frame, int channel = 0) const;

private:
    std::string name_;
    int channels_;
    int frequency_;
    int64_t frames_;
    std::vector<float> data_;
};

}  // namespace platform
