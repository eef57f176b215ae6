# The Debian package, written by cpack: the program, its manual page and the
# sample island under /usr, with Debian's own copyright and changelog files.
# Depends is worked out by dpkg-shlibdeps from the libraries the program
# links, so it follows whatever the build machine links against.
#
#   cpack --config build/CPackConfig.cmake

set(ORVANE2_PACKAGE_NAME orvane2)
# The upstream version, project()'s, as the manual page and the Windows zip
# give it; Debian takes any number of parts. The Debian revision is added by
# CPACK_DEBIAN_PACKAGE_RELEASE below, and the changelog's latest entry names
# both (the package test holds them to each other).
set(ORVANE2_PACKAGE_VERSION ${PROJECT_VERSION})

# Every time stamp in the package is the last commit's, so that the same
# sources give the same bytes; a SOURCE_DATE_EPOCH set by whoever builds
# wins. Without git (sources from an archive), the changelog's date is used.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ORVANE2_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE ORVANE2_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_status ERROR_QUIET)
  if(NOT git_status EQUAL 0 OR ORVANE2_SOURCE_DATE_EPOCH STREQUAL "")
    execute_process(COMMAND dpkg-parsechangelog -l ${CMAKE_CURRENT_LIST_DIR}/changelog -S Timestamp
      OUTPUT_VARIABLE ORVANE2_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
# Read by cpack as it starts, so that cpack alone gives the same package.
set(ORVANE2_CPACK_PROJECT_CONFIG ${PROJECT_BINARY_DIR}/cpack_source_date.cmake)
file(WRITE ${ORVANE2_CPACK_PROJECT_CONFIG}
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} \"${ORVANE2_SOURCE_DATE_EPOCH}\")\nendif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${ORVANE2_CPACK_PROJECT_CONFIG})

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
# The one lintian tag the package answers, with its reason.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${ORVANE2_PACKAGE_NAME}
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
# The manual page and the README prepare pictures with ImageMagick's convert.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS imagemagick)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
