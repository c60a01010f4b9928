// An animator controller file (the clips it names load from content).
#include "FuzzSupport.hpp"
#include "platform/anim/AnimatorController.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    std::string error;
    (void)platform::AnimatorController::parse(fuzz::text(data, size), "fuzz.json", error);
    return 0;
}
