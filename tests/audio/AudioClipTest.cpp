/*
 * Covers clips whose samples arrive later through a shared future. The clip knows its name and
 * channel count at once, and asking for its samples blocks until the maker delivers. If the maker
 * fails, disappears or never existed, the clip acts as an empty, silent one instead of passing the
 * exception on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/audio/AudioClip.hpp"

using namespace platform;

TEST(AudioClip, DeferredClipWaitsForItsSamplesOnFirstUse) {
    std::promise<std::vector<float>> made;
    auto clip = AudioClip::deferred("late", 2, 48000, made.get_future().share());
    EXPECT_FALSE(clip->ready());
    EXPECT_EQ(clip->name(), "late");
    EXPECT_EQ(clip->channels(), 2);
    std::thread maker([&made] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // 96001 floats in two channels make 48000 whole frames and one float over; at 48000 Hz
        // that is the 1.0 s expected below.
        made.set_value(std::vector<float>(48000 * 2 + 1, 0.25f));  // a trailing half frame
    });
    EXPECT_EQ(clip->samples(), 48000) << "waits, then drops the partial frame like any clip";
    EXPECT_TRUE(clip->ready());
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_FLOAT_EQ(clip->sample(100, 1), 0.25f);
    maker.join();
}

TEST(AudioClip, DeferredClipWhoseMakerFailedIsSilentNotAThrow) {
    struct Case {
        const char* name;
        std::shared_future<std::vector<float>> pending;
    };
    std::promise<std::vector<float>> failed;
    failed.set_exception(std::make_exception_ptr(std::runtime_error("out of memory")));
    std::shared_future<std::vector<float>> broken;
    {
        // Destroying a promise without a value stores a broken_promise error in its future, so a
        // reader gets an exception rather than an endless wait.
        std::promise<std::vector<float>> abandoned;  // destroyed without a value
        broken = abandoned.get_future().share();
    }
    for (Case c : {Case{"maker threw", failed.get_future().share()}, Case{"maker gone", broken},
                   Case{"no maker", std::shared_future<std::vector<float>>{}}}) {
        auto clip = AudioClip::deferred(c.name, 1, 48000, c.pending);
        EXPECT_EQ(clip->samples(), 0) << c.name;
        EXPECT_FLOAT_EQ(clip->sample(0), 0.0f) << c.name;
        EXPECT_TRUE(clip->data().empty()) << c.name;
    }
}
