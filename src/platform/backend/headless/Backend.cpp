/*
 * Supplies the windowless backend's start and opens the windowed one from a shared library at run
 * time. Opening finds the library beside the executable, loads it on first use, then asks its
 * entry function for a backend.
 */
#include "platform/backend/headless/Backend.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {

bool HeadlessBackend::start(Engine&, std::string&) { return true; }

bool displayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen") return true;
    // Only presence counts: a variable set to an empty string still reads as a display.
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

namespace {

// The module is looked for only beside the game's own executable, never on a search path.
std::string modulePath() {
    // With an error code the lookup does not throw; failure becomes an empty path, which the
    // caller reports.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (exe.parent_path() / "liblongshot_window.so").string();
}

}  // namespace

std::unique_ptr<WindowBackend> openWindowBackend(const WindowOptions& options, std::string& error) {
    // Loaded once and kept: the backends it makes run its code until the game ends.
    static void* module = nullptr;
    // A failed load leaves this null, so a later call tries again.
    if (!module) {
        const std::string path = modulePath();
        std::error_code ec;
        if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
            error = "cannot open a window: the window module liblongshot_window.so is not beside the game" +
                    (path.empty() ? std::string() : " (" + path + ")");
            return nullptr;
        }
        // RTLD_NOW makes unresolved symbols fail here instead of in the middle of play.
        module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            error = "cannot open a window: the window module does not load: " + std::string(why ? why : path);
            return nullptr;
        }
    }
    auto entry = reinterpret_cast<WindowModuleEntry>(::dlsym(module, kWindowModuleEntry));
    WindowBackend* backend = entry ? entry(&options, kWindowModuleAbi) : nullptr;
    if (!backend) {
        error = "cannot open a window: the window module is from another build of the game";
        return nullptr;
    }
    // The caller takes ownership of the raw pointer the module returned.
    return std::unique_ptr<WindowBackend>(backend);
}

}  // namespace platform
