# The window toolkit and the GL libraries, wherever each system keeps them.
# `viewer_toolkit` carries their declarations alone, so that the handler and
# renderer tests can compile against them and link stand-ins; the viewer
# also links VIEWER_TOOLKIT_LIBRARIES.
add_library(viewer_toolkit INTERFACE)

if(EMSCRIPTEN)
  # The browser: emscripten brings GLUT and a GL 1.1 emulation on WebGL of
  # its own. The project's small JS libraries gather the renderer's quads
  # into large draws and make the toolkit behave as on the desktop.
  include(${PROJECT_SOURCE_DIR}/web/toolkit/web_page.cmake)
  return()
endif()

find_package(OpenGL REQUIRED COMPONENTS OpenGL)
if(WIN32)
  # freeglut for Windows, built from Debian's source as a static library by
  # `make windows`: its package defines FREEGLUT_STATIC and links opengl32,
  # gdi32 and winmm.
  find_package(FreeGLUT CONFIG REQUIRED)
  set(freeglut FreeGLUT::freeglut_static)
  target_include_directories(viewer_toolkit INTERFACE
    $<TARGET_PROPERTY:${freeglut},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(viewer_toolkit INTERFACE
    $<TARGET_PROPERTY:${freeglut},INTERFACE_COMPILE_DEFINITIONS>)
  set(VIEWER_TOOLKIT_LIBRARIES ${freeglut} OpenGL::GLU OpenGL::GL)
else()
  # Linux: Debian's freeglut. macOS: the system's GLUT framework (not
  # verified here), whose GL calls are marked deprecated.
  find_package(GLUT REQUIRED)
  set(VIEWER_TOOLKIT_LIBRARIES GLUT::GLUT OpenGL::GLU OpenGL::GL)
  if(APPLE)
    target_compile_definitions(viewer_toolkit INTERFACE GL_SILENCE_DEPRECATION)
  endif()
endif()
