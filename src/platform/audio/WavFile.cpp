/*
 * Turns 16-bit PCM WAV bytes into float audio clips and back. Reading goes from a resource name to
 * a resolved path, to the file's bytes, to a walk over the RIFF chunks that needs the format chunk
 * ahead of the data chunk. Writing builds the whole file image in memory before the output is
 * opened. Failures come back as a null or false result with a message in the caller's error
 * string. Registering the loader hooks the same reading path into Resources.
 */
#include "platform/audio/WavFile.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/scene/Resources.hpp"

namespace platform {

namespace {

// Little-endian read with no bounds check: the caller must know that at + 1 lies inside the view.
// The uint8_t casts stop a negative char from spreading its sign bits over the result; bytes 80 BB
// give 0xBB80, which is 48000.
uint16_t u16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
uint32_t u32(std::string_view b, size_t at) {
    // The high half is widened before the shift: a uint16_t would promote to int, and 0x8000 or
    // more shifted by 16 does not fit there.
    return static_cast<uint32_t>(u16(b, at)) | (static_cast<uint32_t>(u16(b, at + 2)) << 16);
}
void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

std::string formatName(uint16_t tag) {
    switch (tag) {
        case 1:
            return "PCM";
        case 2:
            return "ADPCM";
        case 3:
            return "IEEE float";
        case 6:
            return "A-law";
        case 7:
            return "mu-law";
        case 0x55:
            return "MP3";
        case 0xFFFE:
            return "extensible";
        default:
            return "unknown";
    }
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kExtensible = 0xFFFE;
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 384000;

}  // namespace

std::shared_ptr<AudioClip> WavFile::decode(std::string_view b, const std::string& label, std::string& error) {
    auto fail = [&](const std::string& problem) {
        error = label + ": " + problem;
        return nullptr;
    };
    if (b.size() < 12) return fail("too short for a WAV header (" + std::to_string(b.size()) + " bytes)");
    if (b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return fail("not a RIFF/WAVE file");
    // The RIFF size is often wrong in files written by streaming tools; the chunks are walked
    // against the real end of the file instead.
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    size_t at = 12;
    while (at < b.size()) {
        if (b.size() - at < 8) return fail("chunk header cut short at byte " + std::to_string(at));
        const std::string_view id = b.substr(at, 4);
        const uint32_t size = u32(b, at + 4);
        const size_t body = at + 8;
        const size_t left = b.size() - body;
        // Comparing with what is left, instead of adding size to an offset, cannot wrap around.
        // Past this point, reads in the chunk need checking against size alone.
        if (size > left)
            return fail("chunk \"" + std::string(id) + "\" claims " + std::to_string(size) + " bytes but only " +
                        std::to_string(left) + " remain");
        if (id == "fmt ") {
            if (size < 16) return fail("format chunk too small (" + std::to_string(size) + " bytes)");
            uint16_t tag = u16(b, body);
            channels = u16(b, body + 2);
            rate = u32(b, body + 4);
            blockAlign = u16(b, body + 12);
            bits = u16(b, body + 14);
            // The 40 bytes cover the fields up to the end of the GUID. A shorter extensible chunk
            // keeps its outer tag and is refused by the next check.
            if (tag == kExtensible && size >= 40) tag = u16(b, body + 24);  // sub-format GUID starts with the tag
            if (tag != kPcm) return fail("format tag " + std::to_string(tag) + " (" + formatName(tag) + ") is not PCM");
            if (bits != 16) return fail(std::to_string(bits) + "-bit samples; only 16-bit PCM is read");
            if (channels < 1 || channels > 2)
                return fail(std::to_string(channels) + " channels; only mono and stereo are read");
            if (rate < kMinRate || rate > kMaxRate)
                return fail("sample rate " + std::to_string(rate) + " Hz is out of range");
            // Together with the channel check this leaves blockAlign at 2 or 4, so the division in
            // the data branch never meets a zero.
            if (blockAlign != channels * 2)
                return fail("block align " + std::to_string(blockAlign) + " does not match " +
                            std::to_string(channels) + " channels of 16 bits");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail("data chunk comes before the format chunk");
            // Rounds down, so an incomplete last frame is dropped: 10 stereo bytes give 10 / 4 = 2
            // frames, or 4 interleaved samples.
            const size_t frames = size / blockAlign;
            if (frames == 0) return fail("data chunk holds no samples");
            std::vector<float> samples(frames * channels);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<float>(static_cast<int16_t>(u16(b, body + i * 2))) / 32768.0f;
            // The first data chunk ends the walk; chunks after it are not looked at.
            return AudioClip::create(label, channels, static_cast<int>(rate), std::move(samples));
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
        at = body + size + (size & 1u);
    }
    return fail(haveFormat ? "no data chunk" : "no format chunk");
}

std::shared_ptr<AudioClip> WavFile::load(const std::string& path, std::string& error) {
    std::string bytes;
    if (!Resources::readFile(path, bytes, error)) return nullptr;
    return decode(bytes, path, error);
}

std::string WavFile::encode(const AudioClip& clip) {
    const auto& d = clip.data();
    const uint32_t dataBytes = static_cast<uint32_t>(d.size() * 2);
    const uint16_t channels = static_cast<uint16_t>(clip.channels());
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // with its header and 8 for the data header make 36, plus the samples.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, kPcm);
    put16(out, channels);
    put32(out, static_cast<uint32_t>(clip.frequency()));
    put32(out, static_cast<uint32_t>(clip.frequency()) * channels * 2);
    put16(out, static_cast<uint16_t>(channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (float s : d) {
        // The same scale as decode, so a clip read back matches to half a step.
        const float c = std::isfinite(s) ? s : 0.0f;
        // The 16-bit range is lopsided: -1.0 gives -32768, which fits, while 1.0 gives 32768 and
        // is clamped to 32767. Non-finite samples became silence above because lround has no
        // usable result for them.
        const long v = std::clamp(std::lround(c * 32768.0f), -32768L, 32767L);
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

bool WavFile::save(const AudioClip& clip, const std::string& path, std::string& error) {
    const std::string bytes = encode(clip);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out now, so that a failure to write them shows in the stream state
    // tested next.
    out.flush();
    if (!out) {
        error = path + ": write failed";
        return false;
    }
    return true;
}

void WavFile::registerLoader() {
    Resources::registerLoader<AudioClip>([](const std::string& name, std::string& error) -> std::shared_ptr<AudioClip> {
        auto path = Resources::resolve(name, {".wav"});
        // The name as given wins; the audio folder is tried only when that finds nothing.
        if (!path) path = Resources::resolve("audio/" + name, {".wav"});
        if (!path) {
            error = "no sound \"" + name + "\" under " + Resources::contentRoot();
            return nullptr;
        }
        return load(*path, error);
    });
}

}  // namespace platform
