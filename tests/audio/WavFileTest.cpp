/*
 * Checks that 16-bit PCM WAV data survives encoding and decoding, that unusual but valid layouts
 * load, and that broken headers fail with a useful message. Most cases start from encode() output
 * and patch bytes at fixed offsets, relying on its plain 44-byte header: 12 bytes of RIFF header,
 * a 24-byte format chunk, then 8 bytes of data chunk header. The later tests go through real
 * files, with a temporary content folder standing in as the root for Resources.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/audio/AudioComponents.hpp"
#include "platform/audio/WavFile.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Interleaved, 300 frames of two channels. The second channel reaches -1.0, which 16 bits hold
// exactly, but stays below +1.0, since the largest positive step is 32767/32768.
std::shared_ptr<AudioClip> stereoClip() {
    std::vector<float> s;
    for (int i = 0; i < 300; ++i) {
        s.push_back(std::sin(static_cast<float>(i) * 0.1f) * 0.8f);
        s.push_back(i % 2 ? -1.0f : 0.99f);  // full scale down, just under up
    }
    return AudioClip::create("beep", 2, 22050, std::move(s));
}

// WAV stores numbers low byte first. This overwrites in place and never grows the string, so `at +
// 1` must lie inside it.
void set16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>(v >> 8);
}
void set32(std::string& b, size_t at, uint32_t v) {
    set16(b, at, static_cast<uint16_t>(v & 0xffff));
    set16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// A scratch content folder that is removed afterwards.
struct TempContent {
    fs::path dir;
    std::string previousRoot;
    // Must be created inside a running test, because current_test_info() is null elsewhere. The
    // content root and cache are global: the old root is kept for the destructor, and the cache is
    // emptied so that nothing loaded under it can answer.
    TempContent() {
        dir = fs::temp_directory_path() /
              ("longshot_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "audio");
        previousRoot = Resources::contentRoot();
        Resources::setContentRoot(dir.string());
        Resources::clearCache();
    }
    ~TempContent() {
        Resources::setContentRoot(previousRoot);
        Resources::clearCache();
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        fs::remove_all(dir, ec);
    }
};

}  // namespace

TEST(WavFile, RoundTripKeepsFormatAndSamples) {
    auto clip = stereoClip();
    std::string error;
    auto back = WavFile::decode(WavFile::encode(*clip), "beep.wav", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frequency(), 22050);
    EXPECT_EQ(back->samples(), 300);
    ASSERT_EQ(back->data().size(), clip->data().size());
    // Rounding to 16 bits may move a sample by half a step of 1/32768; the rest allows for float
    // error.
    for (size_t i = 0; i < clip->data().size(); ++i)
        EXPECT_NEAR(back->data()[i], clip->data()[i], 0.5f / 32768.0f + 1e-7f);
    EXPECT_EQ(back->name(), "beep.wav");
}

TEST(WavFile, ExtraChunksAndOddPaddingAreSkipped) {
    std::string bytes = WavFile::encode(*AudioClip::create("m", 1, 8000, {0.5f, -0.5f, 0.25f}));
    // Put an odd-sized LIST chunk (with its pad byte) between the format and data chunks.
    const std::string list = std::string("LIST") + std::string("\x03\x00\x00\x00", 4) + "abc" + std::string(1, '\0');
    bytes.insert(36, list);
    std::string error;
    auto clip = WavFile::decode(bytes, "m.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples(), 3);
    // Checks a sample value too, as a misplaced data start could still give the right count.
    EXPECT_NEAR(clip->sample(1), -0.5f, 1e-4f);
}

TEST(WavFile, ExtensibleFormatWithPcmSubFormatLoads) {
    std::string b = WavFile::encode(*AudioClip::create("m", 1, 8000, {0.5f, -0.5f}));
    // Grow the 16-byte format chunk to the 40-byte extensible form.
    std::string ext(24, '\0');
    // 22 counts the bytes after this field, so with its own two bytes the extension is 24 long.
    set16(ext, 0, 22);  // extension size
    set16(ext, 2, 16);  // valid bits
    // With the extensible tag, the real format is given by the start of the sub-format field.
    set16(ext, 8, 1);   // sub-format: PCM
    b.insert(36, ext);
    // 16 plus the 24 inserted bytes. The chunk size must match, or the data chunk would not be
    // found where it now starts.
    set32(b, 16, 40);
    set16(b, 20, 0xFFFE);
    std::string error;
    auto clip = WavFile::decode(b, "ext.wav", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples(), 2);
}

TEST(WavFile, BadHeadersFailWithTheFileAndTheProblem) {
    // 64 mono samples make 128 data bytes, 172 bytes in all. Cutting at 60 therefore leaves 60 -
    // 44 = 16 of them.
    const std::string good = WavFile::encode(*AudioClip::create("m", 1, 44100, std::vector<float>(64, 0.1f)));
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* message;
    };
    // Offsets used: 16 format size, 20 tag, 22 channels, 24 rate, 32 block align, 34 bits, 40 data
    // size. The 24-bit and three-channel cases leave block align at 2, so their own problem must
    // be named ahead of the mismatch. For the absurd data size, 44 + 4294967280 in 32 bits would
    // wrap to 28 and seem to fit.
    const Case cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }, "too short"},
        {"cut inside the RIFF header", [](std::string& b) { b.resize(10); }, "too short"},
        {"cut after the format chunk header", [](std::string& b) { b.resize(20); },
         "claims 16 bytes but only 0 remain"},
        {"cut inside the data", [](std::string& b) { b.resize(60); },
         "chunk \"data\" claims 128 bytes but only 16 remain"},
        {"not RIFF", [](std::string& b) { b.replace(0, 4, "RIFX"); }, "not a RIFF/WAVE file"},
        {"not WAVE", [](std::string& b) { b.replace(8, 4, "AVI "); }, "not a RIFF/WAVE file"},
        {"float format tag", [](std::string& b) { set16(b, 20, 3); }, "format tag 3 (IEEE float) is not PCM"},
        {"ADPCM format tag", [](std::string& b) { set16(b, 20, 2); }, "format tag 2 (ADPCM)"},
        {"8-bit samples",
         [](std::string& b) {
             set16(b, 34, 8);
             // One byte per frame agrees with 8-bit mono, so the sample width is the only thing
             // wrong.
             set16(b, 32, 1);
         },
         "8-bit samples"},
        {"24-bit samples", [](std::string& b) { set16(b, 34, 24); }, "24-bit samples"},
        {"three channels", [](std::string& b) { set16(b, 22, 3); }, "3 channels"},
        {"no channels", [](std::string& b) { set16(b, 22, 0); }, "0 channels"},
        {"zero sample rate", [](std::string& b) { set32(b, 24, 0); }, "sample rate 0 Hz"},
        {"absurd sample rate", [](std::string& b) { set32(b, 24, 0x7fffffff); }, "sample rate 2147483647 Hz"},
        {"block align mismatch", [](std::string& b) { set16(b, 32, 4); }, "block align 4"},
        {"absurd data size", [](std::string& b) { set32(b, 40, 0xfffffff0u); }, "claims 4294967280 bytes"},
        {"absurd format size", [](std::string& b) { set32(b, 16, 0x7fffffffu); }, "chunk \"fmt \" claims 2147483647"},
        {"tiny format chunk", [](std::string& b) { set32(b, 16, 4); }, "format chunk too small"},
        {"empty data",
         [](std::string& b) {
             b.resize(44);
             set32(b, 40, 0);
         },
         "no samples"},
        {"no data chunk", [](std::string& b) { b.resize(36); }, "no data chunk"},
        {"data before format", [](std::string& b) { b = b.substr(0, 12) + b.substr(36) + b.substr(12, 24); },
         "data chunk comes before the format chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case, so that damage doesn't add up.
        std::string bytes = good;
        c.damage(bytes);
        std::string error;
        EXPECT_EQ(WavFile::decode(bytes, "content/audio/broken.wav", error), nullptr);
        // rfind with position 0 can match only at the start, so the message has to begin with the
        // file name.
        EXPECT_EQ(error.rfind("content/audio/broken.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(WavFile, RiffSizeFieldIsNotTrusted) {
    std::string b = WavFile::encode(*AudioClip::create("m", 1, 8000, {0.5f, 0.5f}));
    // The value is far beyond the 48 bytes really present, and decoding must still succeed.
    set32(b, 4, 0xffffffffu);  // streaming writers leave this unset
    std::string error;
    EXPECT_TRUE(WavFile::decode(b, "s.wav", error)) << error;
}

TEST(WavFile, ClipFieldsLoadFromTheContentFolder) {
    TempContent content;
    std::string error;
    ASSERT_TRUE(WavFile::save(*stereoClip(), (content.dir / "audio" / "beep.wav").string(), error)) << error;
    std::string bad = "RIFF\x04\x00\x00\x00WAVE";
    ASSERT_TRUE(
        WavFile::save(*AudioClip::create("x", 1, 8000, {0.0f}), (content.dir / "audio" / "bad.wav").string(), error));
    {
        // The inner block closes the stream, so the bytes are written out before the load below
        // reads the file.
        std::ofstream f(content.dir / "audio" / "bad.wav", std::ios::binary | std::ios::trunc);
        f << bad;
    }
    registerAudioComponents(Registry::instance());

    // Names are given without the extension.
    auto byPath = Resources::load<AudioClip>("audio/beep", error);
    ASSERT_TRUE(byPath) << error;
    EXPECT_EQ(byPath->samples(), 300);
    auto bare = Resources::load<AudioClip>("beep", error);  // sounds are looked for under audio/ too
    ASSERT_TRUE(bare) << error;
    EXPECT_EQ(bare->channels(), 2);
    // Pointer equality shows that the second load did not decode the file again.
    EXPECT_EQ(Resources::load<AudioClip>("audio/beep"), byPath);  // cached

    error.clear();
    EXPECT_FALSE(Resources::load<AudioClip>("audio/bad", error));
    EXPECT_NE(error.find("bad.wav: "), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(Resources::load<AudioClip>("audio/missing", error));
    EXPECT_NE(error.find("audio/missing"), std::string::npos) << error;
    // A name that climbs out of the content folder must give no clip.
    EXPECT_FALSE(Resources::load<AudioClip>("../../etc/passwd", error));
}

TEST(WavFile, SaveToAnUnwritablePlaceFails) {
    std::string error;
    // The parent folder doesn't exist, so the file can't be opened. The failure comes back as
    // false plus a message with the path.
    EXPECT_FALSE(WavFile::save(*stereoClip(), "/nonexistent-dir/x.wav", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.wav"), std::string::npos);
}
