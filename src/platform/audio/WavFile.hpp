#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.hpp"

namespace platform {

// 16-bit PCM WAV files, mono or stereo. Reading never trusts a size in the header beyond the
// bytes actually present; any problem gives a null clip and a message naming the file.
struct WavFile {
    // Decodes the bytes of a file; `label` names it in messages and becomes the clip's name.
    static std::shared_ptr<AudioClip> decode(std::string_view bytes, const std::string& label, std::string& error);
    static std::shared_ptr<AudioClip> load(const std::string& path, std::string& error);

    // 16-bit PCM bytes of a clip (samples clamped to -1..1).
    static std::string encode(const AudioClip& clip);
    static bool save(const AudioClip& clip, const std::string& path, std::string& error);

    // Lets fields of type std::shared_ptr<AudioClip> name WAV files under the content folder
    // ("audio/shot" finds content/audio/shot.wav; "shot" is looked for under audio/ too).
    static void registerLoader();
};

}  // namespace platform
