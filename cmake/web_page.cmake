# The toolkit of the web build, linked by the viewer as the desktop links
# its GLUT and GL libraries. A program of it is linked for the web page: the
# page loads it as a module factory, writes the two bitmaps into its file
# system and calls main itself; q and a refusal end the runtime cleanly.
set(ORVANE2_WEB_LIBRARIES
  ${PROJECT_SOURCE_DIR}/web/gl_quad_batches.js
  ${PROJECT_SOURCE_DIR}/web/toolkit_mends.js
  ${PROJECT_SOURCE_DIR}/web/touch_input.js
  ${PROJECT_SOURCE_DIR}/web/gl_finish.js
)
add_library(viewer_toolkit_web INTERFACE)
target_link_options(viewer_toolkit_web INTERFACE
  -sLEGACY_GL_EMULATION=1 -lglut -lGL
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sMODULARIZE=1 -sEXPORT_NAME=createViewerModule
  -sEXPORTED_RUNTIME_METHODS=callMain,FS
)
foreach(library IN LISTS ORVANE2_WEB_LIBRARIES)
  target_link_options(viewer_toolkit_web INTERFACE "SHELL:--js-library ${library}")
endforeach()
# A change to a JS library relinks the programs that carry it.
set_property(TARGET viewer_toolkit_web APPEND PROPERTY INTERFACE_LINK_DEPENDS ${ORVANE2_WEB_LIBRARIES})
set(VIEWER_TOOLKIT_LIBRARIES viewer_toolkit_web)
