# make bench-windows's one figure: the program's own frame, timed alone by
# one source built for Linux and for Windows alike.
#
# Included from the top level, so that a cross build has it too and its
# binary lands at the top of the build folder.
add_executable(frame_time bench/frame_time.cpp)
target_link_libraries(frame_time PRIVATE relief viewer)
if(EMSCRIPTEN)
  orvane2_check_drawing_calls(frame_time)
endif()
if(WIN32)
  target_link_options(frame_time PRIVATE -static)
endif()
