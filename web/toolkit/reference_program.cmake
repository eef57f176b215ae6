# The page's tests' references: programs drawn through emscripten's own GL
# emulation (its glBegin, glColor3f, glVertex3f and glEnd, one call each)
# instead of the project's GL layer, whose frames the layer's must equal,
# byte for byte. Built for the tests only, never shipped.
add_library(viewer_reference STATIC EXCLUDE_FROM_ALL
  viewer/viewer_start.cpp
  viewer/window_opening.cpp
  viewer/redisplay.cpp
  viewer/graphics_memory_other.cpp
  $<TARGET_OBJECTS:viewer_core>
)
target_link_libraries(viewer_reference PUBLIC relief viewer_toolkit)
function(orvane2_link_reference target)
  target_link_options(${target} PRIVATE -sLEGACY_GL_EMULATION=1 ${ORVANE2_WEB_LINK_OPTIONS})
  foreach(library IN ITEMS desktop_glut.js touch_input.js)
    target_link_options(${target} PRIVATE "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/toolkit/${library}")
  endforeach()
endfunction()

# The program itself.
add_executable(ORVANE2_reference EXCLUDE_FROM_ALL
  app/main.cpp
  app/console_messages.cpp
  app/system_console_posix.cpp
)
target_link_libraries(ORVANE2_reference PRIVATE relief viewer_reference)
orvane2_link_reference(ORVANE2_reference)

# The viewer's frame of a grid whose colours fall between the byte steps,
# on the layer and on the emulation.
set(LAYER_FRAME_SOURCE ${PROJECT_SOURCE_DIR}/web/tests/layer_frame/layer_frame.cpp)
add_executable(layer_frame EXCLUDE_FROM_ALL ${LAYER_FRAME_SOURCE})
target_link_libraries(layer_frame PRIVATE relief viewer)
orvane2_check_drawing_calls(layer_frame)
add_executable(layer_frame_reference EXCLUDE_FROM_ALL ${LAYER_FRAME_SOURCE})
target_link_libraries(layer_frame_reference PRIVATE relief viewer_reference)
orvane2_link_reference(layer_frame_reference)
# It opens no file, but the runtime it is linked with exports the file system.
foreach(target IN ITEMS layer_frame layer_frame_reference)
  target_link_options(${target} PRIVATE -sFORCE_FILESYSTEM=1)
endforeach()
