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
#include "platform/scene/Describe.hpp"

struct LevelData {
    static constexpr const char* kAssetName = "data/LevelData";

    int totalLevels = 0;
    std::vector<Chapter> chapters;
    // One message per level refused when the file was read (see Level::problem).
    std::vector<std::string> problems;

    // --- The shared catalogue ---------------------------------------------------------------------
    // Read from content on first use and kept. Null when the file is missing or broken (one log
    // line; the file is not read again until setInstance).
    static LevelData* Instance();
    // Replaces the shared catalogue (tests, tools); null makes the next Instance() read it again.
    static void setInstance(std::shared_ptr<LevelData> data);
    // Reads a catalogue. Null with a message naming the file and JSON path when the file cannot
    // be used at all (missing, not JSON, no chapter list). A level with a bad field keeps its slot
    // and is refused (Level::problem, logged); `error` then holds the first such message.
    static std::shared_ptr<LevelData> load(std::string& error, const std::string& name = kAssetName);
    // The same from a text; `shown` is how messages name the file.
    static std::shared_ptr<LevelData> loadFromText(const std::string& text, const std::string& shown,
                                                   std::string& error);
    // Reads the file again. When the new file cannot be used the catalogue read before stays in
    // use (one log line) and the result is false.
    static bool reload();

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

    // A level that exists, is built and was read without a problem.
    bool isPlayable(int chapter, int level) const;
    // Why a level cannot be played, as one line for the player or designer; "" when it can.
    std::string whyNotPlayable(int chapter, int level) const;
    // True when the stored "LevelsUnlocked" (the highest open global level number) opens every
    // level of the catalogue: the new-chapter notice is not shown then.
    bool everyLevelOpen(int levelsUnlocked) const;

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
