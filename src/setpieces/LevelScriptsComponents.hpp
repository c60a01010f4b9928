#pragma once
namespace platform {
class Registry;
}

// The level-specific scripts: prison yard, hostage, briefcase handover, courier, robber, storm,
// flickering light and the special weapon step.
void registerLevelScriptComponents(platform::Registry& registry);
