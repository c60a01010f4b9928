/*
 * Fills the level panel from the economy manager's current chapter and level. onEnable shows the
 * right card panel, lets the manager choose a card, sets which cards respond and then selects that
 * card. Each selection goes through the manager first, and the side bar is then drawn from what
 * the manager holds, not from the number tapped.
 */
#include "frontend/LevelSelectionScreen.hpp"

#include <cctype>

#include "audio/SniperSoundManager.hpp"
#include "economy/Chapter.hpp"
#include "economy/Constants.hpp"
#include "economy/EconomyManager.hpp"
#include "mission/LevelData.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;
using Sniper::Constants;

// Greedy wrapping: each word joins the current line if the result still fits, otherwise it starts
// a new one. If ten characters fit, "aim for the head" becomes "aim for" and "the head", because
// "aim for the" needs eleven. Runs of spaces shrink to one, and line breaks in the text are kept.
std::string LevelSelectionScreen::wrap(const std::string& text, int fontSize, float width) {
    std::string out, line, word;
    auto fits = [&](const std::string& s) { return Text::measure(s, fontSize, FontStyle::Normal).x <= width; };
    auto flushWord = [&] {
        if (word.empty()) return;
        const std::string joined = line.empty() ? word : line + " " + word;
        // An empty line takes the word without measuring it, so a word wider than the line stands
        // alone, unsplit.
        if (line.empty() || fits(joined)) {
            line = joined;
        } else {
            out += line + "\n";
            line = word;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            flushWord();
            if (c == '\n') {
                out += line + "\n";
                line.clear();
            }
        } else {
            word += c;
        }
    }
    // The last word has no space after it to trigger this.
    flushWord();
    return out + line;
}

void LevelSelectionScreen::describe(TypeBuilder<LevelSelectionScreen>& t) {
    t.LS_FIELD(Chapters)
        .LS_FIELD(levelName)
        .LS_FIELD(levelDescription)
        .LS_FIELD(levelRewardCoins)
        .LS_FIELD(levelSelectionSideBar)
        .LS_FIELD(NewChapterUnlockedDialog)
        .LS_FIELD(playButton)
        .method("SelectLevel", &LevelSelectionScreen::SelectLevel)
        .method("AnimateSideBar", &LevelSelectionScreen::AnimateSideBar);
}

void LevelSelectionScreen::onEnable() {
    auto* eco = Sniper::EconomyManager::instance.get();
    const int current = eco ? eco->currentChapter : Constants::GetCurrentChapter();
    // Chapters count from 0 in the code and from 1 in the event name, so chapter 0 is logged with
    // a 1.
    Analytics::designEvent("User_Entered_LevelSelectionScreen" + std::to_string(current + 1));
    for (size_t c = 0; c < Chapters.size(); ++c)
        if (Sniper::Chapter* ch = Chapters[c].get()) ch->gameObject().setActive(static_cast<int>(c) == current);
    if (eco) eco->OpenLevelSelectionScene();  // selects the newest unlocked card, when there is one
    refreshCards();
    // Read only after OpenLevelSelectionScene, which may have changed it; a negative level means
    // no card is selected.
    if (eco && eco->currentLevel >= 0) SelectLevel(eco->currentLevel);
    // New-chapter notices, each shown once.
    static const char* const kKeys[] = {"Chapter2Unlocked", "Chapter3Unlocked", "Chapter4Unlocked", "Chapter5Unlocked"};
    for (int i = 0; i < 4; ++i) {
        if (StoredSettings::getInt(kKeys[i], 0) != 1) continue;
        // The value 33 holds back only the dialog; the key is still rewritten and the sound still
        // requested.
        if (StoredSettings::getInt("LevelsUnlocked", 0) != 33)
            if (GameObject* d = NewChapterUnlockedDialog.get()) d->setActive(true);
        // Any value but 1 keeps the notice from coming back: the first three keys become 3, the
        // last becomes 2.
        StoredSettings::setInt(kKeys[i], i < 3 ? 3 : 2);
        if (auto* sm = Sniper::SoundManager::instance.get()) sm->NewChapterUnlockSound(false);
    }
}

void LevelSelectionScreen::refreshCards() {
    auto* eco = Sniper::EconomyManager::instance.get();
    if (!eco) return;
    Sniper::Chapter* ch = eco->chapter(eco->currentChapter);
    if (!ch) return;
    const int unlocked = Constants::GetUnlockedLevels(eco->currentChapter);
    // The card's index is tested against the chapter's unlocked count; empty slots and cards
    // without a button are passed over.
    for (int l = 0; l < ch->cardCount(); ++l)
        if (Sniper::LevelCard* card = ch->levelCards[static_cast<size_t>(l)].get())
            if (auto* b = card->getComponent<Button>())
                b->setInteractable(!Sniper::ChapterRules::cardLook(l, unlocked).locked);
}

void LevelSelectionScreen::SelectLevel(int num) {
    if (auto* sm = Sniper::SoundManager::instance.get()) {
        sm->buttonClickSound();
        sm->WhooshSound(false);
    }
    auto* eco = Sniper::EconomyManager::instance.get();
    if (!eco) return;
    eco->ChangeLevelCard(num);  // a card this chapter does not have changes nothing
    LevelSideBarDataRefresher();
}

void LevelSelectionScreen::AnimateSideBar() { startRoutine(sideBarLater()); }

Routine LevelSelectionScreen::sideBarLater() {
    co_await seconds(0.5f);
    // Reads the selection after the wait, so a card chosen during that half second is the one
    // shown.
    LevelSideBarDataRefresher();
}

void LevelSelectionScreen::LevelSideBarDataRefresher() {
    auto* eco = Sniper::EconomyManager::instance.get();
    const LevelData* data = LevelData::Instance();
    const Level* level = eco && data ? data->levelAt(eco->currentChapter, eco->currentLevel) : nullptr;
    // The level is a zero-based index and the unlocked value a count: with 3 unlocked, levels 0 to
    // 2 can be played and level 3 cannot.
    const bool playable = level && eco->currentLevel < Constants::GetUnlockedLevels(eco->currentChapter);
    // Set before the early return, so PLAY is switched off when there is no level, while the texts
    // keep their last content.
    if (Button* b = playButton.get()) b->setInteractable(playable);
    if (!level) return;
    std::string name = level->name;
    // Works on a copy, leaving the level data as it is; the cast to unsigned char is needed
    // because toupper is undefined for negative values other than EOF.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (Text* t = levelName.get()) t->setText(name);
    if (Text* t = levelDescription.get()) {
        // Wraps to the text box's own width, or to 500 when it has no rect transform.
        const float width = t->rectTransform() ? t->rectTransform()->size().x : 500.0f;
        t->setText(wrap(level->objective, t->fontSize, width));
    }
    if (Text* t = levelRewardCoins.get()) t->setText(std::to_string(level->rewardCoins));
}
