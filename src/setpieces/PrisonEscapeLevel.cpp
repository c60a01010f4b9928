/*
 * Releases prisoners from a single routine that starts with the mission. Each round waits, checks
 * that the level is still running, then copies the template at index and adds the copy to both the
 * level's characters and the released list. The loop ends with the level, with an empty template
 * list or through stopPrisonerGeneration.
 */
#include "setpieces/PrisonEscapeLevel.hpp"

#include "characters/CharacterBehaviour.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void PrisonEscapeLevel::describe(TypeBuilder<PrisonEscapeLevel>& t) {
    t.LS_FIELD(gpManager)
        .LS_FIELD(birthTimeInterval)
        .LS_FIELD(index)
        .LS_FIELD(prisonersArr)
        .method("GamePlayManager_OnStartGamePlay", &PrisonEscapeLevel::GamePlayManager_OnStartGamePlay)
        .method("stopPrisonerGeneration", &PrisonEscapeLevel::stopPrisonerGeneration);
}

LevelScript* PrisonEscapeLevel::level() const {
    if (LevelScript* l = gpManager.get()) return l;
    return getComponentInParent<LevelScript>();
}

void PrisonEscapeLevel::GamePlayManager_OnStartGamePlay() {
    // A repeated start replaces the running routine, so two never release prisoners side by side.
    stopPrisonerGeneration();
    generator_ = startRoutine(generate());
}

void PrisonEscapeLevel::stopPrisonerGeneration() {
    if (generator_) stopRoutine(generator_);
    generator_ = {};
}

Routine PrisonEscapeLevel::generate() {
    // A zero or negative interval would release a prisoner every frame.
    const float interval = birthTimeInterval > 0 ? static_cast<float>(birthTimeInterval) : 1.0f;
    while (true) {
        // The wait comes first, so the first prisoner appears one interval after the start.
        co_await seconds(interval);
        // The level may have ended during the wait: no prisoner walks out after the result.
        if (SessionManager::LEVEL_END) break;
        if (!releaseNext()) break;
        if (SessionManager::LEVEL_END) break;
    }
    // The handle is cleared when the loop ends by itself, so a later stop has no finished routine
    // to act on.
    generator_ = {};
}

bool PrisonEscapeLevel::releaseNext() {
    if (prisonersArr.empty()) return false;
    const int n = static_cast<int>(prisonersArr.size());
    // The index is a described field and may be out of range for the list; it then starts again at
    // 0.
    if (index < 0 || index >= n) index = 0;
    GameObject* original = prisonersArr[static_cast<size_t>(index)].get();
    // Advanced before the null check, so a missing template costs one turn instead of being tried
    // again forever. With 3 templates, index 2 is followed by 0.
    index = (index + 1) % n;
    if (!original) {
        Log::warning("prison yard '" + gameObject().name() + "': a prisoner template is missing; skipped");
        return true;
    }
    GameObject* prisoner = instantiate(*original, original->transform().parent());
    // The copy is switched on explicitly, so a template can be kept inactive in the scene.
    prisoner->setActive(true);
    released_.emplace_back(prisoner);
    if (LevelScript* l = level()) l->characters.emplace_back(prisoner);
    if (auto* cb = prisoner->getComponent<CharacterBehaviour>(); cb && cb->isActiveAndEnabled())
        cb->startCharacterBehaviour();
    return true;
}
