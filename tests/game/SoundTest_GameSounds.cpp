/*
 * Measures the game's sounds instead of listening to them: loudness over a time window, length,
 * and the strongest pitch in a range. The helpers peak and dominantHz read the samples of a clip,
 * and the tests compare the results with wide bounds. Clips are fetched either directly from
 * GameSounds or by name through Resources; the tests that load by name call registerAll first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/GameSounds.hpp"
#include "platform/scene/Resources.hpp"

using namespace platform;

namespace {

// Returns the largest absolute sample in the window, given in seconds with the end excluded. At
// 1000 Hz a window from 0.5 to 0.75 reads samples 500 to 749. The default end is cut to the length
// of the clip, and a window past the end gives 0.
float peak(const AudioClip& c, float from = 0.0f, float to = 1e9f) {
    float p = 0.0f;
    const int64_t a = static_cast<int64_t>(from * c.frequency());
    // Done in 64 bits, since the default end of 1e9 seconds times the sample rate would overflow a
    // 32-bit integer.
    const int64_t b = std::min<int64_t>(c.samples(), static_cast<int64_t>(to * c.frequency()));
    for (int64_t i = a; i < b; ++i) p = std::max(p, std::abs(c.sample(i)));
    return p;
}

// The strongest frequency between lo and hi Hz (a coarse scan over frequencies).
float dominantHz(const AudioClip& c, float lo, float hi) {
    // Two seconds of sound at most, which bounds the cost of the scan.
    const int n = std::min<int>(static_cast<int>(c.samples()), c.frequency() * 2);
    float best = 0.0f, bestHz = 0.0f;
    // Each step is 2 percent higher, about 2.2 Hz near 110 Hz. The answer is therefore only as
    // fine as that, and the tests allow 4 Hz.
    for (float hz = lo; hz <= hi; hz *= 1.02f) {
        double re = 0.0, im = 0.0;
        // Compares the sound with a cosine and a sine of the same frequency, so the phase at which
        // a note starts does not matter. Taking every second sample halves the work and is fine
        // for low pitches.
        for (int i = 0; i < n; i += 2) {
            const double ph = 2.0 * M_PI * hz * i / c.frequency();
            re += c.sample(i) * std::cos(ph);
            im += c.sample(i) * std::sin(ph);
        }
        const float mag = static_cast<float>(re * re + im * im);
        // Silence never beats the initial 0, so a silent clip returns 0 Hz.
        if (mag > best) best = mag, bestHz = hz;
    }
    return bestHz;
}

struct Expect {
    FX fx;
    float minSeconds, maxSeconds;
};

}  // namespace

TEST(GameSounds, EveryEffectHasAnAudibleClipUnderItsName) {
    GameSounds::registerAll();
    const std::vector<Expect> table = {
        {FX::ButtonClick, 0.01f, 0.2f},   {FX::LevelFail, 0.5f, 3.0f},  {FX::LevelComplete, 0.5f, 3.0f},
        {FX::Scratch, 0.3f, 2.0f},        {FX::Alert, 1.0f, 5.0f},      {FX::HeadShot, 0.1f, 1.0f},
        {FX::BodyShot, 0.1f, 1.0f},       {FX::GlassBreak, 0.2f, 1.5f}, {FX::DialogBox, 0.05f, 1.0f},
        {FX::Fire, 0.5f, 3.0f},           {FX::SlowMo, 0.5f, 3.0f},     {FX::Stamp, 0.1f, 1.0f},
        {FX::HumanHit, 0.1f, 1.0f},       {FX::levelsound, 0.5f, 3.0f}, {FX::Reloading, 0.3f, 1.5f},
        {FX::dialoge1, 0.3f, 2.0f},       {FX::dialoge2, 0.3f, 2.0f},   {FX::dialoge3, 0.3f, 2.0f},
        {FX::Scroller_sound, 0.2f, 1.0f},
    };
    ASSERT_EQ(table.size(), enumNames(FX{}).size()) << "a new effect needs a sound";
    for (const Expect& e : table) {
        auto clip = Resources::load<AudioClip>(GameSounds::nameOf(e.fx));
        ASSERT_TRUE(clip) << GameSounds::nameOf(e.fx);
        // Compares the pointers: loading by name and asking directly must give the same clip
        // object.
        EXPECT_EQ(clip, GameSounds::clip(e.fx));
        EXPECT_GE(clip->length(), e.minSeconds) << clip->name();
        EXPECT_LE(clip->length(), e.maxSeconds) << clip->name();
        EXPECT_GT(peak(*clip), 0.3f) << clip->name() << " is audible";
        EXPECT_LE(peak(*clip), 1.0f) << clip->name() << " does not clip";
    }
}

TEST(GameSounds, RifleShotHitsAtOnceAndRingsOut) {
    auto shot = GameSounds::clip(FX::Fire);
    EXPECT_GT(peak(*shot, 0.0f, 0.03f), 0.5f) << "a sharp onset";
    // Starts well after the onset, so it measures the ring and not the crack. With a crack of 0.9
    // the tail has to stay below 0.72.
    const float tail = peak(*shot, 0.3f, 0.8f);
    EXPECT_GT(tail, 0.01f) << "a tail follows";
    EXPECT_LT(tail, peak(*shot, 0.0f, 0.05f) * 0.8f) << "and it is quieter than the crack";
    EXPECT_LT(peak(*shot, shot->length() - 0.05f), 0.05f) << "it fades to silence";
}

TEST(GameSounds, MusicLoopsAreTonalBarsOfTheirKey) {
    GameSounds::registerAll();  // the loops are named assets from start-up on, whatever ran before
    for (Music m : {Music::MainMenu, Music::GamePlay}) {
        auto clip = Resources::load<AudioClip>(GameSounds::nameOf(m));
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->length(), 6.0f);
        EXPECT_LE(clip->length(), 20.0f);
        EXPECT_GT(peak(*clip), 0.3f);
    }
    // The bass roots: A (110 Hz) under the gameplay loop, C (130.8 Hz) under the menu theme.
    EXPECT_NEAR(dominantHz(*GameSounds::clip(Music::GamePlay), 90.0f, 140.0f), 110.0f, 4.0f);
    // The range leaves out the octaves at 65 and 262 Hz, so they cannot win over the root.
    EXPECT_NEAR(dominantHz(*GameSounds::clip(Music::MainMenu), 110.0f, 150.0f), 130.8f, 4.0f);
}

TEST(GameSounds, MenuClipsExistAndUnknownNamesGiveNull) {
    for (const char* n :
         {"coin", "cash", "power", "whoosh", "beep", "typing", "unlock", "equip", "chapter", "enemyDeath", "drone"}) {
        auto c = GameSounds::menuClip(n);
        ASSERT_TRUE(c) << n;
        EXPECT_GT(c->samples(), 0);
    }
    EXPECT_EQ(GameSounds::menuClip("nope"), nullptr);
}

// A headless game makes its sounds as outlines: each must last exactly as long as the sound a
// player hears, or a wait on a sound ends at another time headless, and hold only silence.
TEST(GameSounds, EveryRecipesOutlineLastsAsLongAsTheHeardSound) {
    const std::vector<std::string> names = GameSounds::recipes();
    // Without this an empty list would pass, because the loop would check nothing.
    ASSERT_GT(names.size(), 30u);
    for (const std::string& name : names) {
        const Sound heard = GameSounds::makeAfresh(name, true);
        const Sound outline = GameSounds::makeAfresh(name, false);
        EXPECT_FALSE(heard.outline) << name;
        EXPECT_TRUE(outline.outline) << name;
        EXPECT_GT(heard.samples.size(), 0u) << name;
        // Compared exactly, with no tolerance. The outline holds no samples, so its length has to
        // come from frames().
        EXPECT_EQ(outline.frames(), heard.samples.size()) << name;
        EXPECT_TRUE(outline.samples.empty()) << name << ": an outline holds no samples";
    }
}
