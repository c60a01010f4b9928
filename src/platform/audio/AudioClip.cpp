#include "platform/audio/AudioClip.hpp"

#include <algorithm>

namespace platform {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      frequency_(std::max(frequency, 1)),
      data_(std::move(samples)) {
    data_.resize(data_.size() - data_.size() % static_cast<size_t>(channels_));
    frames_ = static_cast<int64_t>(data_.size()) / channels_;
}

float AudioClip::sample(int64_t frame, int channel) const {
    if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.0f;
    return data_[static_cast<size_t>(frame * channels_ + channel)];
}

}  // namespace platform
