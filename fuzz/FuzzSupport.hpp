#pragma once
// What every fuzz target needs once: the real content (for files an input includes or names),
// every component type registered, and a quiet log.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/GameSetup.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"

namespace fuzz {

inline void setUpOnce() {
    static const bool done = [] {
        platform::Resources::setContentRoot(LONGSHOT_CONTENT_DIR);
        platform::registerEngineComponents(platform::Registry::instance());
        longshot::registerGameComponents(platform::Registry::instance());
        return true;
    }();
    (void)done;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
