// An animation clip file.
#include "FuzzSupport.hpp"
#include "platform/anim/AnimationClip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = platform::AnimationClip::parse(fuzz::text(data, size), "fuzz.json", error);
    // One and a half lengths lies past the clip's end, so the time has to go through the wrap
    // mode.
    if (clip) (void)clip->localTime(clip->length() * 1.5, clip->wrapMode());
    return 0;
}
