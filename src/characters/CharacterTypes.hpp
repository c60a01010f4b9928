/*
 * Ties two scoped enums to the text of their enumerators. Each enum has an enumNames overload that
 * returns a fixed table of name and value pairs, and animName reads the animation table by
 * position to turn a state into a clip name. That lookup does not search, so enumerator values,
 * row order and kCharacterAnimCount have to change together. The tables are constant and hold
 * views of string literals, so a view taken from them stays valid for the whole run.
 */
#pragma once
// The kinds of scripted people and the animation states they play. A state's clip is the clip
// named exactly like the enumerator, so these names are part of the content.
#include <array>
#include <string_view>
#include <utility>

// The numbers are written out and match the row order of the table below, so ENEMY is 2 and sits
// in row 2. A new kind needs a row there and a larger array size.
enum class CharacterTypeEnum { CIVILIANFEMALE = 0, CIVILIANMALE = 1, ENEMY = 2, POLICE = 3 };

// The unnamed parameter only picks the overload by its type; its value is ignored, so any value of
// the enum, even a default one, returns the whole table.
inline const std::array<std::pair<std::string_view, CharacterTypeEnum>, 4>& enumNames(CharacterTypeEnum) {
    // Built on the first call and shared by later ones, which is why a reference can be returned.
    static const std::array<std::pair<std::string_view, CharacterTypeEnum>, 4> names = {{
        {"CIVILIANFEMALE", CharacterTypeEnum::CIVILIANFEMALE},
        {"CIVILIANMALE", CharacterTypeEnum::CIVILIANMALE},
        {"ENEMY", CharacterTypeEnum::ENEMY},
        {"POLICE", CharacterTypeEnum::POLICE},
    }};
    return names;
}

// Values run from 0 to 63 without a gap because animName uses them as row numbers. Add a state at
// the end with the next number; one inserted in the middle would shift the rows after it. Odd
// spellings such as bage_exchange_L are repeated in the table and have to stay the same in both
// places.
enum class CharacterAnimEnum {
    NONE = 0,
    unarmed_idle_01 = 1,
    texting_while_standing = 2,
    Girl_walk_inPlace = 3,
    Girl_normal_run_inPlace = 4,
    fast_run_inPlace_Girl = 5,
    Alert_02 = 6,
    standing_death_forward_01 = 7,
    death_from_back_headshot = 8,
    walking_inPlace = 9,
    standard_run_inPlace = 10,
    Suitcase_idle = 11,
    Suitcase_walk = 12,
    Suitcase_Run = 13,
    Suitcase_death = 14,
    bag_exchange = 15,
    bage_exchange_L = 16,
    Driving = 17,
    DrivingDeath = 18,
    ExitCar = 19,
    Shoot = 20,
    front_death = 21,
    right_death = 22,
    left_death = 23,
    flying_back_death = 24,
    falling_back_death = 25,
    hostage_idle = 26,
    hostage_action = 27,
    walking_inPlace_readingNewsPaper = 28,
    waving_hand = 29,
    signal_transmitting = 30,
    bomb_planting = 31,
    locker_opening = 32,
    packet_handover = 33,
    SMOKING = 34,
    ArguingStanding = 35,
    PrayStanding = 36,
    PrayKneeling = 37,
    DeathKneeling = 38,
    Gunplay = 39,
    CrouchDeath = 40,
    DeathBackwards = 41,
    DeathByBlowInTheStomach = 42,
    DeathSlow = 43,
    DeathWithHeadFall = 44,
    ShootProne = 45,
    DeathProne = 46,
    SneakWalk = 47,
    GunplayPose = 48,
    GirlHostage = 49,
    GangsterGrab = 50,
    GunHold = 51,
    AimWalk = 52,
    GroundHostage = 53,
    GroundHostage2 = 54,
    Zombie_Death = 55,
    Zombie_Idle = 56,
    Zombie_Run = 57,
    Zombie_Run2 = 58,
    Zombie_Death2 = 59,
    grounddeath1 = 60,
    grounddeath2 = 61,
    ZombieWalk = 62,
    CrawlBackWards = 63,
};

// One more than the last value, CrawlBackWards = 63. It is both the table size and the upper limit
// in animName. Raised without a new row, it would leave a last row with an empty name and the
// value NONE; left too small, the table would not compile.
inline constexpr int kCharacterAnimCount = 64;

inline const std::array<std::pair<std::string_view, CharacterAnimEnum>, kCharacterAnimCount>& enumNames(
    CharacterAnimEnum) {
    // Row n has to hold the state whose value is n. The compiler checks only that there are not
    // too many rows, so two swapped rows would build and silently give the wrong clip names.
    static const std::array<std::pair<std::string_view, CharacterAnimEnum>, kCharacterAnimCount> names = {{
        {"NONE", CharacterAnimEnum::NONE},
        {"unarmed_idle_01", CharacterAnimEnum::unarmed_idle_01},
        {"texting_while_standing", CharacterAnimEnum::texting_while_standing},
        {"Girl_walk_inPlace", CharacterAnimEnum::Girl_walk_inPlace},
        {"Girl_normal_run_inPlace", CharacterAnimEnum::Girl_normal_run_inPlace},
        {"fast_run_inPlace_Girl", CharacterAnimEnum::fast_run_inPlace_Girl},
        {"Alert_02", CharacterAnimEnum::Alert_02},
        {"standing_death_forward_01", CharacterAnimEnum::standing_death_forward_01},
        {"death_from_back_headshot", CharacterAnimEnum::death_from_back_headshot},
        {"walking_inPlace", CharacterAnimEnum::walking_inPlace},
        {"standard_run_inPlace", CharacterAnimEnum::standard_run_inPlace},
        {"Suitcase_idle", CharacterAnimEnum::Suitcase_idle},
        {"Suitcase_walk", CharacterAnimEnum::Suitcase_walk},
        {"Suitcase_Run", CharacterAnimEnum::Suitcase_Run},
        {"Suitcase_death", CharacterAnimEnum::Suitcase_death},
        {"bag_exchange", CharacterAnimEnum::bag_exchange},
        {"bage_exchange_L", CharacterAnimEnum::bage_exchange_L},
        {"Driving", CharacterAnimEnum::Driving},
        {"DrivingDeath", CharacterAnimEnum::DrivingDeath},
        {"ExitCar", CharacterAnimEnum::ExitCar},
        {"Shoot", CharacterAnimEnum::Shoot},
        {"front_death", CharacterAnimEnum::front_death},
        {"right_death", CharacterAnimEnum::right_death},
        {"left_death", CharacterAnimEnum::left_death},
        {"flying_back_death", CharacterAnimEnum::flying_back_death},
        {"falling_back_death", CharacterAnimEnum::falling_back_death},
        {"hostage_idle", CharacterAnimEnum::hostage_idle},
        {"hostage_action", CharacterAnimEnum::hostage_action},
        {"walking_inPlace_readingNewsPaper", CharacterAnimEnum::walking_inPlace_readingNewsPaper},
        {"waving_hand", CharacterAnimEnum::waving_hand},
        {"signal_transmitting", CharacterAnimEnum::signal_transmitting},
        {"bomb_planting", CharacterAnimEnum::bomb_planting},
        {"locker_opening", CharacterAnimEnum::locker_opening},
        {"packet_handover", CharacterAnimEnum::packet_handover},
        {"SMOKING", CharacterAnimEnum::SMOKING},
        {"ArguingStanding", CharacterAnimEnum::ArguingStanding},
        {"PrayStanding", CharacterAnimEnum::PrayStanding},
        {"PrayKneeling", CharacterAnimEnum::PrayKneeling},
        {"DeathKneeling", CharacterAnimEnum::DeathKneeling},
        {"Gunplay", CharacterAnimEnum::Gunplay},
        {"CrouchDeath", CharacterAnimEnum::CrouchDeath},
        {"DeathBackwards", CharacterAnimEnum::DeathBackwards},
        {"DeathByBlowInTheStomach", CharacterAnimEnum::DeathByBlowInTheStomach},
        {"DeathSlow", CharacterAnimEnum::DeathSlow},
        {"DeathWithHeadFall", CharacterAnimEnum::DeathWithHeadFall},
        {"ShootProne", CharacterAnimEnum::ShootProne},
        {"DeathProne", CharacterAnimEnum::DeathProne},
        {"SneakWalk", CharacterAnimEnum::SneakWalk},
        {"GunplayPose", CharacterAnimEnum::GunplayPose},
        {"GirlHostage", CharacterAnimEnum::GirlHostage},
        {"GangsterGrab", CharacterAnimEnum::GangsterGrab},
        {"GunHold", CharacterAnimEnum::GunHold},
        {"AimWalk", CharacterAnimEnum::AimWalk},
        {"GroundHostage", CharacterAnimEnum::GroundHostage},
        {"GroundHostage2", CharacterAnimEnum::GroundHostage2},
        {"Zombie_Death", CharacterAnimEnum::Zombie_Death},
        {"Zombie_Idle", CharacterAnimEnum::Zombie_Idle},
        {"Zombie_Run", CharacterAnimEnum::Zombie_Run},
        {"Zombie_Run2", CharacterAnimEnum::Zombie_Run2},
        {"Zombie_Death2", CharacterAnimEnum::Zombie_Death2},
        {"grounddeath1", CharacterAnimEnum::grounddeath1},
        {"grounddeath2", CharacterAnimEnum::grounddeath2},
        {"ZombieWalk", CharacterAnimEnum::ZombieWalk},
        {"CrawlBackWards", CharacterAnimEnum::CrawlBackWards},
    }};
    return names;
}

// The clip name of a state; empty for NONE and for values outside the list.
inline std::string_view animName(CharacterAnimEnum state) {
    // A scoped enum does not convert to a number by itself, hence the cast.
    const int i = static_cast<int>(state);
    // Row 0 does exist and reads "NONE", but no clip is meant by it, so 0 gives an empty view. The
    // test also stops negative values before the cast to size_t would turn them into huge indexes.
    if (i <= 0 || i >= kCharacterAnimCount) return {};
    // For example, walking_inPlace is 9, passes the range test and reads row 9, "walking_inPlace";
    // a value of 64 has already returned empty.
    return enumNames(CharacterAnimEnum{})[static_cast<size_t>(i)].first;
}
