# The toolkit of the web build, linked by the viewer as the desktop links
# its GLUT and GL libraries. A program of it is linked for the web page: the
# page loads it as a module factory, writes the two bitmaps into its file
# system and calls main itself; q and a refusal end the runtime cleanly.
#
# GL is the project's own layer on WebGL (web_gl.js), with the program's
# immediate mode inside the module (web_immediate_mode); GLUT is
# emscripten's, made to behave as the desktop's.
set(ORVANE2_WEB_LIBRARIES
  ${CMAKE_CURRENT_LIST_DIR}/web_gl.js
  ${CMAKE_CURRENT_LIST_DIR}/desktop_glut.js
  ${CMAKE_CURRENT_LIST_DIR}/touch_input.js
  ${CMAKE_CURRENT_LIST_DIR}/gl_finish.js
)
set(ORVANE2_WEB_LINK_OPTIONS
  -lglut -lGL
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sMODULARIZE=1 -sEXPORT_NAME=createViewerModule
  -sEXPORTED_RUNTIME_METHODS=callMain,FS
  # The program uses no WebGL extension: none is enabled at start.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # Only browsers' pages run it, never node or a worker.
  -sENVIRONMENT=web
  # The module's settings the pages give (page.js, the tests' and the
  # benchmark's pages); the runtime reads no others.
  -sINCOMING_MODULE_JS_API=[canvas,noInitialRun,instantiateWasm,print,printErr,onExit]
  # The C library's allocations are few and all at start (the program's
  # own code allocates nothing): the small allocator, 1.6 KB less wasm.
  -sMALLOC=emmalloc
)
add_library(web_immediate_mode STATIC ${CMAKE_CURRENT_LIST_DIR}/immediate_mode.cpp)
add_library(viewer_toolkit_web INTERFACE)
target_link_libraries(viewer_toolkit_web INTERFACE web_immediate_mode)
target_link_options(viewer_toolkit_web INTERFACE ${ORVANE2_WEB_LINK_OPTIONS})
foreach(library IN LISTS ORVANE2_WEB_LIBRARIES)
  target_link_options(viewer_toolkit_web INTERFACE "SHELL:--js-library ${library}")
endforeach()
# A change to a JS library relinks the programs that carry it.
set_property(TARGET viewer_toolkit_web APPEND PROPERTY INTERFACE_LINK_DEPENDS ${ORVANE2_WEB_LIBRARIES})
set(VIEWER_TOOLKIT_LIBRARIES viewer_toolkit_web)

# After a program's link: every GL, GLU and toolkit call its objects make
# draws the kept corners first (web_gl.js's list), or the build fails. The
# objects are WebAssembly: emscripten's own nm reads them, where the nm a
# system finds first may be binutils', which cannot.
set(ORVANE2_WEB_GL_LAYER ${CMAKE_CURRENT_LIST_DIR}/web_gl.js)
function(orvane2_check_drawing_calls target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND node ${PROJECT_SOURCE_DIR}/web/tools/check_drawing_calls.mjs ${EMSCRIPTEN_ROOT_PATH}/emnm
            ${ORVANE2_WEB_GL_LAYER} $<TARGET_FILE:viewer> $<TARGET_OBJECTS:${target}>
    COMMAND_EXPAND_LISTS
    VERBATIM)
endfunction()

# After the page's program's link: its script's local names shortened (a
# change to the tool links it again).
set(ORVANE2_SHORTEN_NAMES ${PROJECT_SOURCE_DIR}/web/tools/shorten_names.mjs)
function(orvane2_shorten_names target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND node ${ORVANE2_SHORTEN_NAMES} ${EMSCRIPTEN_ROOT_PATH} $<TARGET_FILE:${target}>
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ORVANE2_SHORTEN_NAMES})
endfunction()
