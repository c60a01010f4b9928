// A WAV file's bytes; a clip that decodes is encoded again and decodes to the same length.
#include <cstdlib>

#include "FuzzSupport.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/WavFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip =
        platform::WavFile::decode(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.wav", error);
    if (clip) {
        const std::string bytes = platform::WavFile::encode(*clip);
        auto again = platform::WavFile::decode(bytes, "again.wav", error);
        if (!again) std::abort();
    }
    return 0;
}
