/*
 * Synthesizes five short rifle sounds from noise and a sine sweep and shares each under its
 * resource name. A lookup tries the process-wide map first, builds the sound on a miss, then
 * stores it in both the map and Resources. Registering walks the five names through that same
 * lookup. The map has no lock, so calls must not overlap across threads.
 */
#include "weapon/WeaponSounds.hpp"

#include <map>

#include "platform/audio/Synth.hpp"
#include "platform/scene/Resources.hpp"

using namespace platform;

namespace {

// A noise burst narrowed around hz, with a decay tied to its length: len 0.05 passes 0.04.
Sound click(Synth& s, float hz, float len) {
    Sound c = s.noise(len, 0.8f);
    Synth::bandPass(c, hz, 2.0f);
    Synth::decay(c, len * 0.8f);
    return c;
}

std::map<std::string, std::shared_ptr<AudioClip>>& built() {
    static std::map<std::string, std::shared_ptr<AudioClip>> clips;
    return clips;
}

std::shared_ptr<AudioClip> make(const std::string& name) {
    // A new Synth per call means a sound does not depend on which others were built earlier.
    Synth s(48000, 7);
    Sound out;
    if (name == WeaponSounds::kFire) {
        // A sharp crack, a low thump and a rooftop echo.
        Sound crack = s.noise(0.35f, 1.0f);
        Synth::highPass(crack, 900.0f);
        Synth::decay(crack, 0.12f);
        Sound body = s.sweep(Waveform::Sine, 140.0f, 45.0f, 0.4f, 0.9f);
        Synth::decay(body, 0.3f);
        out = Synth::mix({crack, body});
        Synth::drive(out, 2.0f);
        Synth::echo(out, 0.18f, 0.3f, 3);
        Synth::normalize(out, 0.9f);
    } else if (name == WeaponSounds::kReload) {
        // Magazine out, magazine in, bolt back and forward.
        out = s.silence(1.4f);
        Synth::place(out, click(s, 2200.0f, 0.06f), 0.10f);
        Synth::place(out, click(s, 1400.0f, 0.08f), 0.55f, 1.2f);
        Synth::place(out, click(s, 3000.0f, 0.05f), 0.95f);
        // Starting at 1.15 and lasting 0.07, the last click ends at 1.22, inside the 1.4 of
        // silence laid down first.
        Synth::place(out, click(s, 2600.0f, 0.07f), 1.15f, 1.1f);
        Synth::normalize(out, 0.8f);
    } else if (name == WeaponSounds::kReloadLast) {
        out = s.silence(0.6f);
        // The same two bolt clicks as the full reload, without the magazine pair.
        Synth::place(out, click(s, 3000.0f, 0.05f), 0.05f);
        Synth::place(out, click(s, 2600.0f, 0.07f), 0.30f, 1.1f);
        Synth::normalize(out, 0.8f);
    } else if (name == WeaponSounds::kNoAmmo) {
        out = click(s, 3500.0f, 0.05f);
        Synth::normalize(out, 0.7f);
    } else if (name == WeaponSounds::kReady) {
        out = s.silence(0.5f);
        Synth::place(out, click(s, 1800.0f, 0.06f), 0.02f);
        Synth::place(out, click(s, 2800.0f, 0.05f), 0.25f);
        Synth::normalize(out, 0.7f);
    } else {
        return nullptr;
    }
    return Synth::toClip(name, out);
}

}  // namespace

std::shared_ptr<AudioClip> WeaponSounds::clip(const std::string& name) {
    auto& m = built();
    if (auto it = m.find(name); it != m.end()) return it->second;
    auto c = make(name);
    // A null result for an unknown name is not cached, so asking again goes through make() again.
    if (c) {
        m[name] = c;
        Resources::put<AudioClip>(name, c);
    }
    return c;
}

void WeaponSounds::registerAll() {
    for (const auto* n : {&kFire, &kReload, &kReloadLast, &kNoAmmo, &kReady}) {
        auto c = clip(*n);
        // The resource cache may have been cleared since (between tests, on a content reload).
        if (c) Resources::put<AudioClip>(*n, c);
    }
}
