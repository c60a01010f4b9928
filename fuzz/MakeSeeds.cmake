# Makes the fuzz seeds and the dictionary from the content folder:
#   cmake -DCONTENT=content -DOUT=build/fuzz/fuzz/work -P fuzz/MakeSeeds.cmake
# corpus/<target>/ holds the files of that kind; content.dict every key the content uses.
if(NOT CONTENT OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DCONTENT=DIR -DOUT=DIR -P MakeSeeds.cmake")
endif()

function(seed target)
  set(dir ${OUT}/corpus/${target})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir} ${OUT}/new/${target})
  foreach(pattern ${ARGN})
    file(GLOB_RECURSE files ${CONTENT}/${pattern})
    foreach(f ${files})
      file(RELATIVE_PATH rel ${CONTENT} ${f})
      string(REPLACE "/" "_" flat ${rel})
      file(COPY_FILE ${f} ${dir}/${flat})
    endforeach()
  endforeach()
endfunction()

seed(fuzz_scene scenes/*.json prefabs/*.json)
seed(fuzz_wav audio/*.wav)
seed(fuzz_anim_clip anim/*.json)
seed(fuzz_animator anim/controllers/*.json)
seed(fuzz_level_catalogue data/LevelData.json)
seed(fuzz_game_data data/GameData.json)

# Time stamps as they are stored (UTC and local), and --now values.
seed(fuzz_time_stamp)
file(WRITE ${OUT}/corpus/fuzz_time_stamp/utc.txt "638400000000000000")
file(WRITE ${OUT}/corpus/fuzz_time_stamp/local.txt "-8584861023958143616")
file(WRITE ${OUT}/corpus/fuzz_time_stamp/iso.txt "2027-03-01T09:00:00Z")
file(WRITE ${OUT}/corpus/fuzz_time_stamp/offset.txt "+26h")

# Settings files as the game writes them: one section per type of value.
seed(fuzz_settings)
file(WRITE ${OUT}/corpus/fuzz_settings/fresh.json "{\n  \"ints\": {},\n  \"floats\": {},\n  \"strings\": {}\n}\n")
file(WRITE ${OUT}/corpus/fuzz_settings/played.json
     "{\n  \"ints\": {\"CURRENT_COINS\": 450, \"UNLOCKED_LEVELS_0\": 3, \"Coins\": 100},\n"
     "  \"floats\": {\"SoundVolume\": 0.5},\n  \"strings\": {\"LAST_PLAYED\": \"638400000000000000\"}\n}\n")

# Every key and every short text value of the content's JSON, once each.
file(GLOB_RECURSE jsons ${CONTENT}/*.json)
set(words "")
foreach(f ${jsons})
  file(READ ${f} text)
  string(REGEX MATCHALL "\"[A-Za-z0-9_#./-]+\"" found "${text}")
  list(APPEND words ${found})
endforeach()
list(APPEND words "\"ints\"" "\"floats\"" "\"strings\"" "\"RIFF\"" "\"WAVE\"" "\"fmt \"" "\"data\"")
list(REMOVE_DUPLICATES words)
set(dict "")
foreach(w ${words})
  string(LENGTH "${w}" n)
  if(n LESS 40)
    string(REPLACE "\"" "\\\"" esc "${w}")
    string(APPEND dict "\"${esc}\"\n")
  endif()
endforeach()
file(WRITE ${OUT}/content.dict "${dict}")
list(LENGTH words count)
message(STATUS "fuzz seeds in ${OUT}/corpus, ${count} dictionary words")
