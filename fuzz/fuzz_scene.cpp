// A scene or prefab file: parsed, built into a fresh engine (its objects wake), then torn down.
#include "FuzzSupport.hpp"
#include "platform/core/Engine.hpp"
#include "platform/scene/SceneLoader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    const std::string text = fuzz::text(data, size);
    // Paths from "./" only mean something inside a prefab.
    const char* name = text.find("\"./") != std::string::npos ? "prefabs/FuzzInput" : "scenes/FuzzInput";
    platform::Engine engine;
    platform::SceneLoader loader(engine);
    (void)loader.loadFromText(name, text);
    return 0;
}
