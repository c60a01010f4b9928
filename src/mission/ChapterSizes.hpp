#pragma once
// The stored chapter sizes ("LEVELS_IN_CHAPTER" + c) turn a chapter and level card into the
// global level number every per-level table is indexed by. The main menu rewrites them each time
// it opens; the game also does it at start-up, so a fresh install, or one whose stored sizes are
// stale after a content update, never numbers its levels by the default size of one.
struct LevelData;

namespace ChapterSizes {

// Stores the number of levels of every chapter of `catalogue` whose stored size differs.
// True when something was written.
bool StoreFromCatalogue(const LevelData& catalogue);
// The same for the shared catalogue; false (nothing written) when there is none.
bool StoreFromCatalogue();

}  // namespace ChapterSizes
