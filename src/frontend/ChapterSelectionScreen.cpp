/*
 * Decides which chapters are open from stored progress and the chapter sizes, and shows that on
 * the buttons each time the panel is enabled. onEnable leaves the newest open chapter's index in
 * val, which the delayed highlight routine and onDisable then use. SelectChapter tests the chapter
 * again before it stores the choice and moves on to the level cards.
 */
#include "frontend/ChapterSelectionScreen.hpp"

#include <algorithm>

#include "audio/SniperSoundManager.hpp"
#include "economy/Chapter.hpp"
#include "economy/Constants.hpp"
#include "economy/EconomyManager.hpp"
#include "frontend/MainMenuFlow.hpp"
#include "mission/LevelData.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Button.hpp"

using namespace platform;
using Sniper::Constants;

void ChapterSelectionScreen::describe(TypeBuilder<ChapterSelectionScreen>& t) {
    t.LS_FIELD(mainMenuFlow)
        .LS_FIELD(ChapterButtons)
        .LS_FIELD(sunBurst)
        .method("SelectChapter", &ChapterSelectionScreen::SelectChapter);
}

std::vector<int> ChapterSelectionScreen::chapterSizes() {
    std::vector<int> sizes;
    // Without level data the list stays empty, and levelsUnlocked then falls back on the stored
    // number alone.
    if (const LevelData* data = LevelData::Instance())
        for (int c = 0; c < data->chapterCount(); ++c) sizes.push_back(Constants::GetLevelsInChapter(c));
    return sizes;
}

int ChapterSelectionScreen::levelsUnlocked() {
    // Missions record progress per chapter; the global count is the newest unlocked level.
    const std::vector<int> sizes = chapterSizes();
    int global = 0;
    for (size_t c = 0; c < sizes.size(); ++c) {
        const int unlocked = Constants::GetUnlockedLevels(static_cast<int>(c));
        // A count above the chapter's size marks it as finished; the first unfinished chapter ends
        // the sum. With sizes 8 and 8 and counts 9 and 3, the loop adds 8, then 2, giving 10, the
        // zero-based number of the second chapter's third level.
        if (unlocked <= sizes[c]) {
            global += std::max(0, unlocked - 1);
            break;
        }
        global += sizes[c];
    }
    // The larger value wins, so progress known to only one of the two sources still counts.
    return std::max(global, StoredSettings::getInt("LevelsUnlocked", 0));
}

bool ChapterSelectionScreen::chapterOpen(int k) {
    return Sniper::ChapterRules::chapterOpen(k, levelsUnlocked(), chapterSizes());
}

void ChapterSelectionScreen::onEnable() {
    val = 0;
    // Every button that exists, however many the scene has.
    for (size_t k = 0; k < ChapterButtons.size(); ++k) {
        Button* b = ChapterButtons[k].get();
        // An empty slot is skipped but keeps its number, because the position in the list is the
        // chapter index.
        if (!b) continue;
        const bool open = chapterOpen(static_cast<int>(k));
        b->setInteractable(open);
        if (Transform* lock = b->transform().find("Lock")) lock->gameObject().setActive(!open);
        // The last open button wins; val stays 0 when none is open.
        if (open) val = static_cast<int>(k);
    }
    startRoutine(highlightLater());
}

void ChapterSelectionScreen::onDisable() {
    if (val >= 0 && val < static_cast<int>(ChapterButtons.size()))
        if (Button* b = ChapterButtons[static_cast<size_t>(val)].get()) {
            // Stops a tween on the highlighted button and restores its scale, so the panel does
            // not reopen with a button caught at an odd size.
            Tweens::kill(b->transform());
            b->transform().setLocalScale(Vec3(1.0f));
        }
}

Routine ChapterSelectionScreen::highlightLater() {
    co_await seconds(0.2f);
    // The glow sits behind the newest open chapter (placed once the layout has run).
    if (val >= 0 && val < static_cast<int>(ChapterButtons.size()))
        if (Button* b = ChapterButtons[static_cast<size_t>(val)].get())
            if (GameObject* sun = sunBurst.get()) sun->transform().setPosition(b->transform().position());
    for (size_t k = 0; k < ChapterButtons.size(); ++k)
        if (Button* b = ChapterButtons[k].get())
            if (Transform* h = b->transform().child(0)) h->gameObject().setActive(static_cast<int>(k) == val);
}

void ChapterSelectionScreen::SelectChapter(int num) {
    if (auto* sm = Sniper::SoundManager::instance.get()) sm->buttonClickSound();
    const LevelData* data = LevelData::Instance();
    // The range test comes before the levels lookup because num is used there as an unchecked
    // index.
    if (!data || num < 0 || num >= data->chapterCount() || data->chapters[static_cast<size_t>(num)].levels.empty())
        return;
    // Tested here as well, so a call that does not come from an interactable button cannot open a
    // locked chapter.
    if (!chapterOpen(num)) return;
    Analytics::designEvent("Chapter_Click_" + std::to_string(num + 1));
    // The session, the settings and the economy manager all receive the chapter before the screen
    // changes, since the level screen reads it from the manager, or from the settings without one,
    // as soon as it is enabled.
    SessionManager::currentChapter = num;
    Constants::SetCurrentChapter(num);
    if (auto* eco = Sniper::EconomyManager::instance.get()) eco->ChangeChapter(num);
    if (MainMenuFlow* flow = mainMenuFlow.get()) flow->GoToScreen(static_cast<int>(MenuScreen::LevelSelection));
}
