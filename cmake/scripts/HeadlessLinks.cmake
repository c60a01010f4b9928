# The game binary starts without the window's libraries: none of SDL, OpenGL ES, fonts or image
# codecs is among what it needs to load (they come with the window module).
# -DGAME=path -DREADELF=path
execute_process(COMMAND ${READELF} -d ${GAME} OUTPUT_VARIABLE dyn RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${GAME}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dyn}")
foreach(lib ${needed})
  if(lib MATCHES "SDL|GLES|EGL|freetype|png|X11|pulse|asound")
    message(FATAL_ERROR "the game binary loads a window library at start: ${lib}")
  endif()
endforeach()
list(LENGTH needed n)
message(STATUS "${n} libraries at start: ${needed}")
