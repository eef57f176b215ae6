# The window toolkit and the GL libraries, wherever each system keeps them.
# The viewer links `viewer_toolkit`; code that only needs the toolkit's
# declarations (the handlers) uses `viewer_toolkit_headers`.
add_library(viewer_toolkit_headers INTERFACE)
add_library(viewer_toolkit INTERFACE)
target_link_libraries(viewer_toolkit INTERFACE viewer_toolkit_headers)

if(EMSCRIPTEN)
  # The browser: emscripten brings GLUT and a GL 1.1 emulation on WebGL of
  # its own. The project's small JS libraries gather the renderer's quads
  # into large draws and make the toolkit behave as on the desktop.
  include(${CMAKE_CURRENT_LIST_DIR}/web_page.cmake)
  return()
endif()

find_package(OpenGL REQUIRED COMPONENTS OpenGL)
if(WIN32)
  # freeglut for Windows, built from Debian's source as a static library by
  # `make windows`: its package defines FREEGLUT_STATIC and links opengl32,
  # gdi32 and winmm.
  find_package(FreeGLUT CONFIG REQUIRED)
  set(freeglut FreeGLUT::freeglut_static)
  target_include_directories(viewer_toolkit_headers INTERFACE
    $<TARGET_PROPERTY:${freeglut},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(viewer_toolkit_headers INTERFACE
    $<TARGET_PROPERTY:${freeglut},INTERFACE_COMPILE_DEFINITIONS>)
  target_link_libraries(viewer_toolkit INTERFACE ${freeglut} OpenGL::GLU OpenGL::GL)
else()
  # Linux: Debian's freeglut. macOS: the system's GLUT framework (not
  # verified here), whose GL calls are marked deprecated.
  find_package(GLUT REQUIRED)
  target_link_libraries(viewer_toolkit INTERFACE GLUT::GLUT OpenGL::GLU OpenGL::GL)
  if(APPLE)
    target_compile_definitions(viewer_toolkit_headers INTERFACE GL_SILENCE_DEPRECATION)
  endif()
endif()
