# Reliability checks of the game binary: damaged content, random play and hard kills.
if(NOT TARGET longshot)
  return()
endif()
set(_rel ${PROJECT_SOURCE_DIR}/cmake/scripts)

# Content the game cannot run without, cut short in a copy of the content folder: a headless
# run ends with one line naming the file and a non-zero exit instead of idling on the loading
# screen.
foreach(case "data/Weapons.json;OFF" "scenes/GamePlayScene.json;ON")
  list(GET case 0 broken)
  list(GET case 1 play)
  string(MAKE_C_IDENTIFIER ${broken} _id)
  add_test(NAME damaged_content_${_id}
           COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:longshot> -DCONTENT=${LONGSHOT_CONTENT_DIR}
                   -DBROKEN=${broken} -DPLAY=${play} -DWORK=${CMAKE_BINARY_DIR}/damaged/${_id}
                   -P ${_rel}/DamagedContent.cmake)
  set_tests_properties(damaged_content_${_id} PROPERTIES TIMEOUT 120)
endforeach()

# The monkey plays three minutes of game time per seed from a fresh data folder (random taps
# need that long to find their way through the menus into a mission); each run is about 30 s
# under the sanitizers, and they run in parallel. scripts/soak.sh runs many more.
foreach(seed 1 2 3)
  # Each run starts from a fresh install: the folder a previous run kept is cleared first.
  add_test(NAME monkey_seed_${seed}_fresh COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/monkey/seed-${seed})
  set_tests_properties(monkey_seed_${seed}_fresh PROPERTIES FIXTURES_SETUP monkey_fresh_${seed})
  add_test(NAME monkey_seed_${seed}
           COMMAND longshot --headless --monkey --seconds 180 --seed ${seed}
                   --data-dir ${CMAKE_BINARY_DIR}/monkey/seed-${seed})
  set_tests_properties(monkey_seed_${seed} PROPERTIES FIXTURES_REQUIRED monkey_fresh_${seed})
  set_tests_properties(monkey_seed_${seed} PROPERTIES ENVIRONMENT "LONGSHOT_LOG=error" TIMEOUT 300
                       PASS_REGULAR_EXPRESSION "missions [1-9]" FAIL_REGULAR_EXPRESSION "BROKEN")
endforeach()
