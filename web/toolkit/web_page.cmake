# The toolkit of the web build, linked by the viewer as the desktop links
# its GLUT and GL libraries. A program of it is linked for the web page: the
# page loads it as a module factory, writes the two bitmaps into its file
# system and calls main itself; q and a refusal end the runtime cleanly.
#
# The program's immediate mode runs inside the module (web_immediate_mode);
# the GL emulation draws what it keeps.
set(ORVANE2_WEB_LIBRARIES
  ${CMAKE_CURRENT_LIST_DIR}/kept_corners.js
  ${CMAKE_CURRENT_LIST_DIR}/desktop_glut.js
  ${CMAKE_CURRENT_LIST_DIR}/touch_input.js
  ${CMAKE_CURRENT_LIST_DIR}/gl_finish.js
)
add_library(web_immediate_mode STATIC ${CMAKE_CURRENT_LIST_DIR}/immediate_mode.cpp)
add_library(viewer_toolkit_web INTERFACE)
target_link_libraries(viewer_toolkit_web INTERFACE web_immediate_mode)
target_link_options(viewer_toolkit_web INTERFACE
  -sLEGACY_GL_EMULATION=1 -lglut -lGL
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sMODULARIZE=1 -sEXPORT_NAME=createViewerModule
  -sEXPORTED_RUNTIME_METHODS=callMain,FS
  # The program uses no WebGL extension: none is enabled at start.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
)
foreach(library IN LISTS ORVANE2_WEB_LIBRARIES)
  target_link_options(viewer_toolkit_web INTERFACE "SHELL:--js-library ${library}")
endforeach()
# A change to a JS library relinks the programs that carry it.
set_property(TARGET viewer_toolkit_web APPEND PROPERTY INTERFACE_LINK_DEPENDS ${ORVANE2_WEB_LIBRARIES})
set(VIEWER_TOOLKIT_LIBRARIES viewer_toolkit_web)
