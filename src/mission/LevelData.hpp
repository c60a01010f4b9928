#pragma once
// The level catalogue (content/data/LevelData.json): every chapter and its levels.
//
// Levels are numbered 0, 1, 2, ... across all chapters in catalogue order (the global level
// number). `totalLevels` is what the file claims; code that sizes tables uses levelCount(), the
// number of levels really there, so a stale claim cannot cause reads past the end.
#include <memory>
#include <string>
#include <vector>

#include "mission/Chapter.hpp"
#include "mission/Level.hpp"
#include "platform/scene/Registry.hpp"

struct LevelData {
    static constexpr const char* kAssetName = "data/LevelData";

    int totalLevels = 0;
    std::vector<Chapter> chapters;

    // --- The shared catalogue ---------------------------------------------------------------------
    // Read from content on first use and kept. Null when the file is missing or broken (one log
    // line; the file is not read again until setInstance).
    static LevelData* Instance();
    // Replaces the shared catalogue (tests, tools); null makes the next Instance() read it again.
    static void setInstance(std::shared_ptr<LevelData> data);
    // Reads a catalogue; null with a message naming the file and JSON path on failure.
    static std::shared_ptr<LevelData> load(std::string& error, const std::string& name = kAssetName);
    // The same checks on a catalogue text in memory; `label` names it in messages (fuzz tests).
    static std::shared_ptr<LevelData> loadFromText(const std::string& text, const std::string& label, std::string& error);

    // --- Queries ----------------------------------------------------------------------------------
    // Levels really in the catalogue (all chapters together).
    int levelCount() const;
    int chapterCount() const { return static_cast<int>(chapters.size()); }
    // Levels of one chapter; 0 outside the catalogue.
    int levelsInChapter(int chapter) const;
    // All levels, chapter by chapter; element n has global number n. Built fresh on every call.
    std::vector<Level> GetLevelList() const;
    // Null outside the catalogue.
    const Level* levelAt(int chapter, int level) const;
    const Level* levelAtGlobal(int globalNumber) const;
    // Global number of a level by the catalogue's own chapter sizes; -1 outside the catalogue.
    int globalNumberOf(int chapter, int level) const;

    // Moves a chapter/level pair to the nearest level that exists: chapter clamped into the
    // catalogue (skipping to the nearest chapter that has levels), level clamped into the
    // chapter. True when something had to move. False and unchanged for an empty catalogue.
    bool clampSelection(int& chapter, int& level) const;

    // The level the stored selection names (SessionManager::currentChapter and the stored
    // level card). A selection outside the catalogue (content changed since it was stored) gives
    // the nearest valid level, with one log line; an empty catalogue gives a default Level.
    Level CurrentLevel() const;
    // CurrentLevel() of the shared catalogue; a default Level (one log line) when there is none.
    static Level SelectedLevel();

    // --- Global level numbers by the stored chapter sizes ----------------------------------------
    // level + the stored LEVELS_IN_CHAPTER of chapters 0..chapter-1 (negative chapters count as 0).
    static int GlobalLevelNumber(int chapter, int level);

    static void describe(platform::TypeBuilder<LevelData>& t);
};
