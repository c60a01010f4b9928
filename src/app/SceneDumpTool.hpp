#pragma once
// `longshot --dump-scene NAME`: builds a scene ("GamePlayScene") or a prefab ("prefabs/ui/Button")
// headless and prints every object it makes, with every field of every component (see
// platform/scene/SceneDump.hpp). Content deferred until activation (the gameplay scene's levels)
// is built too. The text is taken before anything wakes, so it shows what the files say and not
// what the game's code makes of it once it runs.
#include <string>

#include "app/CommandLine.hpp"

namespace longshot {

// The dump of a scene or prefab by content name; false with a message when it does not load.
bool dumpScene(const std::string& name, std::string& out, std::string& error);

// --dump-scene NAME: prints the dump on standard output.
int runDumpScene(const Options& options);

}  // namespace longshot
