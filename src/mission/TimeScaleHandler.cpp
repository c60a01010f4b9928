/*
 * Resets the global time scale to normal when the component starts.
 */
#include "mission/TimeScaleHandler.hpp"

#include "platform/time/Time.hpp"

void TimeScaleHandler::start() { platform::Time::setTimeScale(1.0f); }
