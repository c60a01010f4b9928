# cmake -DGAME=longshot -DCONTENT=content -DBROKEN=data/Weapons.json -DWORK=dir -P DamagedContent.cmake
# Runs the game headless on a copy of the content with BROKEN cut to half its length and
# expects a non-zero exit with one line naming that file.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${CONTENT}/ DESTINATION ${WORK}/content)
file(READ ${WORK}/content/${BROKEN} text)
string(LENGTH "${text}" n)
math(EXPR half "${n} / 2")
string(SUBSTRING "${text}" 0 ${half} text)
file(WRITE ${WORK}/content/${BROKEN} "${text}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LONGSHOT_LOG=critical SDL_AUDIODRIVER=dummy
                        ${GAME} --headless --seconds 20 --seed 1 --content ${WORK}/content --data-dir ${WORK}/data
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out TIMEOUT 100)
if(rc EQUAL 0)
  message(FATAL_ERROR "the game exited 0 on a damaged ${BROKEN}:\n${out}${err}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${err}")
list(FILTER lines INCLUDE REGEX "^longshot: ")
list(LENGTH lines count)
if(NOT count EQUAL 1 OR NOT lines MATCHES "the game cannot start: content/${BROKEN}")
  message(FATAL_ERROR "expected one line naming content/${BROKEN}, got (exit ${rc}):\n${err}")
endif()
message(STATUS "exit ${rc}: ${lines}")
file(REMOVE_RECURSE ${WORK})
