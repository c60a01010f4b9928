#include "platform/backend/headless/Backend.hpp"

namespace platform {

bool HeadlessBackend::start(Engine&, std::string&) { return true; }

}  // namespace platform
