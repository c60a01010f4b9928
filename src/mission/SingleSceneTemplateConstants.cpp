/*
 * Maps the template's scene, failure and achievement enumerators to strings. Scene names come from
 * a switch, while failure messages and achievement identifiers sit in arrays indexed by enumerator
 * value, so the order of their entries must follow the header. A value with no entry gives an
 * empty string.
 */
#include "mission/SingleSceneTemplateConstants.hpp"

#include <array>

namespace SingleSceneTemplate {

std::string Constants::SceneName(SceneNameEnum scene) {
    switch (scene) {
        case SceneNameEnum::LoadingScene:
            return "LoadingScene";
        case SceneNameEnum::MM:
            return "MM";
        case SceneNameEnum::GamePlayScene:
            return "GamePlayScene";
        case SceneNameEnum::SplashScene:
            return "SplashScene";
    }
    return "";
}

std::string Constants::LevelFailHintTexts(int failHint) {
    // Entry i belongs to the LevelFailHintEnum value i. Values 4 and 5 share one message but need
    // an entry each, or the messages after them would shift by one.
    static const std::array<const char*, 13> texts = {
        "Game Over. Improve your skills",
        "You Failed the Mission, NO HEADSHOT. Traitor has survived",
        "You KILLED an Innocent Bystander",
        "You Killed the Wrong Guy!",
        "Too Slow. The Criminal has Escaped",
        "Too Slow. The Criminal has Escaped",
        "You cannot kill Police Officers!",
        "You wasted the Bullet!",
        "Watch out for the Sniper!",
        "Rescue The Hostage First!",
        "Too Slow. The Terrorist has Succeeded",
        "The Drone has captured your location. You are DOOMED",
        "You failed to make it look like an Accident",
    };
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (failHint < 0 || failHint >= static_cast<int>(texts.size())) return "";
    return texts[static_cast<size_t>(failHint)];
}

std::string Constants::LevelFailHintTexts(LevelFailHintEnum failHint) {
    return LevelFailHintTexts(static_cast<int>(failHint));
}

std::string Constants::GetAchievementID(AchievementID achievement) {
    // Positions follow AchievementID: ClearChapter1 is 2, so it picks the third entry.
    static const std::array<const char*, 8> ids = {
        "longshot.achievement.first_kill",      "longshot.achievement.first_headshot",
        "longshot.achievement.clear_chapter_1", "longshot.achievement.clear_chapter_2",
        "longshot.achievement.clear_chapter_3", "longshot.achievement.clear_chapter_4",
        "longshot.achievement.clear_chapter_5", "longshot.achievement.clear_chapter_6",
    };
    const int i = static_cast<int>(achievement);
    if (i < 0 || i >= static_cast<int>(ids.size())) return "";
    return ids[static_cast<size_t>(i)];
}

std::string Constants::GetLeaderBoardID() { return "longshot.leaderboard.total_kills"; }

}  // namespace SingleSceneTemplate
