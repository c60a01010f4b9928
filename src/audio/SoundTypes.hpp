/*
 * Defines the effect, track and playback-state values that callers pass to the sound manager, and
 * for each enum a table pairing the values with text names. The tables are found by overload:
 * enumNames takes a value of the enum only to select the right one.
 */
#pragma once
// The mission's sound effects and music, as the rest of the game names them.
#include <array>
#include <string_view>
#include <utility>

// Values run from 0 to 18, which makes the 19 entries of the name table below. A new effect needs
// an entry there and a case in SoundManager::sourceFor.
enum class FX {
    ButtonClick = 0,
    LevelFail = 1,
    LevelComplete = 2,
    Scratch = 3,
    Alert = 4,
    HeadShot = 5,
    BodyShot = 6,
    GlassBreak = 7,
    DialogBox = 8,
    Fire = 9,
    SlowMo = 10,
    Stamp = 11,
    HumanHit = 12,
    levelsound = 13,
    Reloading = 14,
    dialoge1 = 15,
    dialoge2 = 16,
    dialoge3 = 17,
    Scroller_sound = 18,
};

enum class Music { MainMenu = 0, GamePlay = 1 };

// Each value maps to one call on the track's audio source in SoundManager::setMusic.
enum class MusicState { Play = 0, Pause = 1, UnPause = 2, Stop = 3 };

// Names for scene files and animation events ("Fire", "Stamp").
inline const std::array<std::pair<std::string_view, FX>, 19>& enumNames(FX) {
    // The size is written by hand: too many entries fail to compile, but too few leave blank names
    // paired with value 0, ButtonClick.
    static const std::array<std::pair<std::string_view, FX>, 19> names = {{
        {"ButtonClick", FX::ButtonClick},
        {"LevelFail", FX::LevelFail},
        {"LevelComplete", FX::LevelComplete},
        {"Scratch", FX::Scratch},
        {"Alert", FX::Alert},
        {"HeadShot", FX::HeadShot},
        {"BodyShot", FX::BodyShot},
        {"GlassBreak", FX::GlassBreak},
        {"DialogBox", FX::DialogBox},
        {"Fire", FX::Fire},
        {"SlowMo", FX::SlowMo},
        {"Stamp", FX::Stamp},
        {"HumanHit", FX::HumanHit},
        {"levelsound", FX::levelsound},
        {"Reloading", FX::Reloading},
        {"dialoge1", FX::dialoge1},
        {"dialoge2", FX::dialoge2},
        {"dialoge3", FX::dialoge3},
        {"Scroller_sound", FX::Scroller_sound},
    }};
    return names;
}
// The parameter has no name because its value is ignored; just its type counts.
inline const std::array<std::pair<std::string_view, Music>, 2>& enumNames(Music) {
    static const std::array<std::pair<std::string_view, Music>, 2> names = {
        {{"MainMenu", Music::MainMenu}, {"GamePlay", Music::GamePlay}}};
    return names;
}
inline const std::array<std::pair<std::string_view, MusicState>, 4>& enumNames(MusicState) {
    static const std::array<std::pair<std::string_view, MusicState>, 4> names = {{{"Play", MusicState::Play},
                                                                                  {"Pause", MusicState::Pause},
                                                                                  {"UnPause", MusicState::UnPause},
                                                                                  {"Stop", MusicState::Stop}}};
    return names;
}
