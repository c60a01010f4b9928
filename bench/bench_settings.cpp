// Saving the stored settings at the size a long-played profile reaches: 500 keys.
//   LONGSHOT_BENCH_DIR=/some/disk ./bench_settings   (defaults to the temporary directory)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Prepares a scratch settings store with 500 keys, then times saving it after a single change and
// opening it again from disk. StoredSettings is reached through static calls, so a Profile acts as
// the owner of that shared store: its constructor opens and fills it, and its destructor closes it
// and deletes the directory. Only one Profile should therefore exist at a time.
class Profile {
public:
    Profile() {
        // An unset variable and an empty one both fall back to the temporary directory.
        const char* base = std::getenv("LONGSHOT_BENCH_DIR");
        std::string pattern =
            (fs::path(base && *base ? base : fs::temp_directory_path().string()) / "longshot-bench-XXXXXX").string();
        // mkdtemp() writes the final name over the X characters in place, which is why it gets the
        // string's own buffer. On failure dir_ stays empty, and ok() reports it.
        if (::mkdtemp(pattern.data())) dir_ = pattern;
        Log::setMinimumLevel(LogLevel::Warning);
        StoredSettings::open(dir_);
        // A mix like the game's: per-level records, counters, options and time stamps.
        for (int i = 0; i < 200; ++i) StoredSettings::setInt("Level_" + std::to_string(i) + "_Stars", i % 4);
        for (int i = 0; i < 150; ++i)
            StoredSettings::setFloat("Level_" + std::to_string(i) + "_BestTime", 12.5f + i * 0.37f);
        for (int i = 0; i < 150; ++i)
            StoredSettings::setString("Reward_" + std::to_string(i) + "_LastClaim",
                                      "2024-06-10T12:34:" + std::to_string(i % 60));
        // Saved once here, so the file already holds every key when the timing starts.
        StoredSettings::save();
    }
    ~Profile() {
        StoredSettings::close();
        std::error_code ec;
        // The error_code form reports failure without throwing, which matters in a destructor.
        fs::remove_all(dir_, ec);
    }
    bool ok() const { return !dir_.empty() && StoredSettings::isOpen(); }

private:
    std::string dir_;
};

void BM_Save500Keys(benchmark::State& state) {
    Profile profile;
    if (!profile.ok()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    int32_t n = 0;
    for (auto _ : state) {
        // The key is already among the 500, so the size of the store stays the same.
        StoredSettings::setInt("Level_0_Stars", ++n);  // one change, so every save writes
        if (!StoredSettings::save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_Save500Keys)->Unit(benchmark::kMillisecond);

void BM_Open500Keys(benchmark::State& state) {
    Profile profile;
    if (!profile.ok()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    // The directory is private to Profile, so it is worked out from the path of the open file.
    const std::string dir = fs::path(StoredSettings::filePath()).parent_path().string();
    for (auto _ : state) {
        StoredSettings::open(dir);
        benchmark::DoNotOptimize(StoredSettings::getInt("Level_1_Stars"));
    }
}
BENCHMARK(BM_Open500Keys)->Unit(benchmark::kMillisecond);

}  // namespace
