# The Debian package, written by cpack: the program, its manual page and the
# sample island under /usr, with Debian's own copyright and changelog files.
# Depends is worked out by dpkg-shlibdeps from the libraries the program
# links, so it follows whatever the build machine links against.
#
#   cpack --config build/CPackConfig.cmake

set(ORVANE2_PACKAGE_NAME orvane2)
# Debian versions carry three parts upstream; the project gives two.
if(PROJECT_VERSION_PATCH STREQUAL "")
  set(ORVANE2_PACKAGE_VERSION ${PROJECT_VERSION}.0)
else()
  set(ORVANE2_PACKAGE_VERSION ${PROJECT_VERSION})
endif()

# The files only the package holds; a plain cmake --install leaves them out.
set(ORVANE2_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/debian-doc/changelog.Debian)
add_custom_command(
  OUTPUT ${ORVANE2_DEBIAN_CHANGELOG}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/changelog ${ORVANE2_DEBIAN_CHANGELOG}
  COMMAND ${GZIP_PROGRAM} -9 -n -f ${ORVANE2_DEBIAN_CHANGELOG}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${ORVANE2_DEBIAN_CHANGELOG}.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${ORVANE2_DEBIAN_CHANGELOG}.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${ORVANE2_PACKAGE_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ORVANE2_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${ORVANE2_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT "ORVANE2 maintainers <maintainers@users.noreply.c-seed-a48ce228.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3-D relief viewer for a colour picture and a height mask")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "ORVANE2 turns a colour picture and a height mask, two 256 x 256 24-bit\n"
  "bitmaps, into a 3-D relief that you turn with the mouse and raise with\n"
  "+ and -. It comes with a sample island to try it on, made by the\n"
  "project's own tool, in /usr/share/orvane2.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# One package from both components: the files every install has, and the
# Debian ones.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
