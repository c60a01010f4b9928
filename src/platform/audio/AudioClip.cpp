/*
 * Stores a clip's samples, given at once or delivered later by a future. Either way adopt() fills
 * data_ and frames_ first and ready_ is set last with release order, so a thread that sees ready()
 * true also sees the finished samples. Accessors that need samples go through resolve(), which
 * blocks in wait() until a deferred clip is complete.
 */
#include "platform/audio/AudioClip.hpp"

#include <algorithm>

namespace platform {

// The channel clamp comes before adopt(), which divides by channels_.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)), channels_(std::clamp(channels, 1, 2)), frequency_(std::max(frequency, 1)) {
    adopt(std::move(samples));
    ready_.store(true, std::memory_order_release);
}

std::shared_ptr<AudioClip> AudioClip::silent(std::string name, int channels, int frequency, int64_t frames) {
    auto clip = std::make_shared<AudioClip>(std::move(name), channels, frequency, std::vector<float>{});
    // Set before the clip is handed to anyone, so no other thread can see the length change.
    clip->frames_ = std::max<int64_t>(frames, 0);
    return clip;
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::shared_future<std::vector<float>> pending)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(frequency, 1)),
      pending_(std::move(pending)) {
    if (!pending_.valid()) ready_.store(true, std::memory_order_release);  // nothing to wait for: silent
}

std::shared_ptr<AudioClip> AudioClip::deferred(std::string name, int channels, int frequency,
                                               std::shared_future<std::vector<float>> pending) {
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(pending));
}

void AudioClip::adopt(std::vector<float> samples) const {
    data_ = std::move(samples);
    // Five samples in stereo become four, which is two whole frames.
    data_.resize(data_.size() - data_.size() % static_cast<size_t>(channels_));
    frames_ = static_cast<int64_t>(data_.size()) / channels_;
}

void AudioClip::wait() const {
    // Callers arriving together block until the first has finished, and the future is read once.
    std::call_once(once_, [this] {
        // The maker delivers the samples or, if it failed, nothing: a silent clip, never a throw.
        std::vector<float> samples;
        try {
            samples = pending_.get();
        } catch (...) {
        }
        // Lets go of the future's shared state, which would otherwise keep a second copy of the
        // samples alive.
        pending_ = {};
        adopt(std::move(samples));
        ready_.store(true, std::memory_order_release);
    });
}

float AudioClip::sample(int64_t frame, int channel) const {
    resolve();
    if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.0f;
    // Frame 3, channel 1 of a stereo clip is at index 7.
    const size_t at = static_cast<size_t>(frame * channels_ + channel);
    return at < data_.size() ? data_[at] : 0.0f;  // a silent clip holds no samples
}

}  // namespace platform
