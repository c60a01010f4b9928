// The settings file as it is read at start.
#include "FuzzSupport.hpp"
#include "platform/settings/StoredSettings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem;
    (void)platform::StoredSettings::parseText(fuzz::text(data, size), problem);
    return 0;
}
