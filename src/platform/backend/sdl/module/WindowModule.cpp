// The entry point of the window module (liblongshot_window.so), which the game loads when it
// opens a window. The engine and the game it draws live in the executable, which exports them.
#include "platform/backend/sdl/SdlBackend.hpp"

extern "C" __attribute__((visibility("default"))) platform::WindowBackend* longshot_open_window(
    const platform::WindowOptions* options, int abi) {
    if (abi != platform::kWindowModuleAbi || !options) return nullptr;
    return new platform::SdlBackend(*options);
}
