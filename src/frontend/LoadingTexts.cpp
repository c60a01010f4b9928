/*
 * Starts one routine that writes each string to the text component, half a second apart, and ends
 * after the last one without looping.
 */
#include "frontend/LoadingTexts.hpp"

#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void LoadingTexts::describe(TypeBuilder<LoadingTexts>& t) { t.LS_FIELD(LoadingComponent).LS_FIELD(LoadingText); }

void LoadingTexts::start() { startRoutine(cycle()); }

Routine LoadingTexts::cycle() {
    for (size_t i = 0; i < LoadingText.size(); ++i) {
        if (auto* t = LoadingComponent.get()) t->text = LoadingText[i];
        co_await seconds(kSecondsPerText);
    }
}
