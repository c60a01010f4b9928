/*
 * Lets the player pick an unlocked level and hands the choice on to gameplay. Enabling the list
 * opens the buttons up to the stored LevelsUnlocked value; clicking one fills the info panel and
 * records the global level in SessionManager. PLAY then compares the selected gun with the level's
 * required one, and either shows a dialog or stores the chapter and level and raises
 * onLSbuttonclick for the screen router. Levels are numbered globally, from 0 across all chapters,
 * until storeSelection splits the number.
 */
#include "frontend/SingleSceneTemplateLevelSelection.hpp"

#include "audio/SoundManager.hpp"
#include "economy/Constants.hpp"
#include "mission/LevelData.hpp"
#include "mission/SessionManager.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;

namespace SingleSceneTemplate {

void LevelSelection::describe(TypeBuilder<LevelSelection>& t) {
    t.LS_FIELD(levelsContent)
        .LS_FIELD(levelsInfo)
        .LS_FIELD(recommendedWeapon)
        .LS_FIELD(levelLocked)
        .LS_FIELD(recommendedGun)
        .LS_FIELD(unlockAllButton)
        .LS_FIELD(unlockAllLevelButton)
        .LS_FIELD(playButton)
        .LS_FIELD(xpText)
        .LS_FIELD(coinsText)
        .method("LevelClicked", &LevelSelection::LevelClicked)
        .method("buttonClick", &LevelSelection::buttonClick)
        .method("PlayClicked", &LevelSelection::PlayClicked)
        .method("LevelLockedOkClicked", &LevelSelection::LevelLockedOkClicked);
}

// Gives null for an unset parent or an index outside its children, so callers can pass catalogue
// values without checking them first.
GameObject* LevelSelection::child(const Ref<GameObject>& parent, int index) const {
    GameObject* p = parent.get();
    if (!p || index < 0 || index >= static_cast<int>(p->transform().childCount())) return nullptr;
    return &p->transform().child(index)->gameObject();
}

void LevelSelection::onEnable() {
    lastUnlockedLevel = StoredSettings::getInt("LevelsUnlocked", 0);
    const LevelData* data = LevelData::Instance();
    // LevelsUnlocked is a 0-based index: with 20 levels the button disappears once 19 is stored.
    // Without a catalogue it stays visible.
    if (GameObject* b = unlockAllLevelButton.get()) b->setActive(!data || lastUnlockedLevel < data->levelCount() - 1);
    UnlockLevels();
}

void LevelSelection::UnlockLevels() {
    const LevelData* data = LevelData::Instance();
    const int total = data ? data->levelCount() : 0;
    const int unlocked = StoredSettings::getInt("LevelsUnlocked", 0);
    // The bound is inclusive because the stored value is the highest open level. A stored 3
    // removes the locks of buttons 0 to 3 and puts the marker on button 3.
    for (int i = 0; i <= unlocked && i < total; ++i) {
        GameObject* button = child(levelsContent, i);
        if (!button) break;  // the list has fewer buttons than the catalogue has levels
        if (Transform* lock = button->transform().child(1)) lock->gameObject().setActive(false);
        if (i == unlocked)
            if (Transform* marker = button->transform().child(0)) marker->gameObject().setActive(true);
    }
}

void LevelSelection::KeepAnimatingLastUnlockedLevel() {
    // Uses the value read in onEnable, not a fresh read of the setting.
    if (GameObject* button = child(levelsContent, lastUnlockedLevel))
        if (Transform* marker = button->transform().child(0)) marker->gameObject().setActive(true);
}

void LevelSelection::HideRecommendedGuns() {
    GameObject* r = recommendedWeapon.get();
    if (!r) return;
    for (size_t i = 0; i < r->transform().childCount(); ++i)
        r->transform().child(static_cast<int>(i))->gameObject().setActive(false);
}

void LevelSelection::LevelClicked(int index) {
    // A locked level only brings up the notice; the level chosen earlier and its info panel stay
    // as they were.
    if (index > StoredSettings::getInt("LevelsUnlocked", 0)) {
        if (GameObject* d = levelLocked.get()) d->setActive(true);
        return;
    }
    ::SoundManager::PlayFX(FX::ButtonClick);
    KeepAnimatingLastUnlockedLevel();
    // Clears the picture of the level clicked before, so at most one weapon is shown.
    HideRecommendedGuns();
    if (Text* t = xpText.get()) t->setText(std::to_string(EconomyManager::Xp(index)));
    if (Text* t = coinsText.get()) t->setText(std::to_string(EconomyManager::Coins(index)));
    const LevelData* data = LevelData::Instance();
    const Level* level = data ? data->levelAtGlobal(index) : nullptr;
    // The recommended weapon's picture, when the panel has one for it.
    if (level)
        if (GameObject* pic = child(recommendedWeapon, level->requiredGun)) pic->setActive(true);
    if (GameObject* info = levelsInfo.get()) info->setActive(true);
    // buttonClick reads the choice from here when PLAY is pressed.
    SessionManager::currentLevelNumber = index;
    if (Button* b = playButton.get()) b->setInteractable(true);
}

// Walks the chapters, subtracting each one's size until the rest fits. With chapters of 5 and 6
// levels, global level 7 leaves 7 - 5 = 2, which is chapter 1, level 2. A number past the end is
// logged and stores nothing.
void LevelSelection::storeSelection(int globalLevel) {
    const LevelData* data = LevelData::Instance();
    if (!data) return;
    int g = globalLevel;
    for (int c = 0; c < data->chapterCount(); ++c) {
        const int n = static_cast<int>(data->chapters[static_cast<size_t>(c)].levels.size());
        if (g < n) {
            Sniper::Constants::SetCurrentChapter(c);
            Sniper::Constants::SetCurrentLevelSelected(g);
            SessionManager::currentChapter = c;
            return;
        }
        g -= n;
    }
    Log::warning("level selection: no level " + std::to_string(globalLevel) + " in the catalogue");
}

// Index 0 is PLAY, and index 1 closes the weapon dialog and goes on to the store. Other indices
// are passed straight to the router.
void LevelSelection::buttonClick(int index) {
    if (index == 1) {
        if (GameObject* d = recommendedGun.get()) d->setActive(false);
    } else if (index == 0) {
        const LevelData* data = LevelData::Instance();
        const Level* level = data ? data->levelAtGlobal(SessionManager::currentLevelNumber) : nullptr;
        // requiredGun is 0-based; the run state's gun index counts from 1.
        if (level && SessionManager::currentSelectedGunIndex - 1 < level->requiredGun) {
            ::SoundManager::PlayFX(FX::ButtonClick);
            // Returning here keeps the event from being raised, so the mission does not start.
            // With gun index 2 and requiredGun 2, 2 - 1 = 1 is below 2 and the dialog appears.
            if (GameObject* d = recommendedGun.get()) d->setActive(true);
            return;
        }
    }
    // The level that was clicked is the one that is played.
    if (index == 0 || index == 1) storeSelection(SessionManager::currentLevelNumber);
    if (onLSbuttonclick.hasSubscribers()) onLSbuttonclick.raise(index);
}

void LevelSelection::LevelLockedOkClicked() {
    ::SoundManager::PlayFX(FX::ButtonClick);
    if (GameObject* d = levelLocked.get()) d->setActive(false);
}

}  // namespace SingleSceneTemplate
