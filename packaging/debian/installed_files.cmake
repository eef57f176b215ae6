# What is installed beside the program: its manual page, compressed at the
# highest level as Debian and most other systems keep them, and the sample
# island that the page's example opens, written by the project's own tool
# into the build folder's sample/, where make run opens it too.

find_program(GZIP_PROGRAM gzip)
if(NOT GZIP_PROGRAM)
  message(FATAL_ERROR "gzip is needed to compress the manual page")
endif()

# The page's footer gets the version from project().
set(ORVANE2_MANUAL_PAGE ${PROJECT_BINARY_DIR}/manual/ORVANE2.1)
configure_file(${PROJECT_SOURCE_DIR}/docs/ORVANE2.1 ${ORVANE2_MANUAL_PAGE} @ONLY)
# -n leaves out the name and time stamp, so the same page gives the same
# bytes; -k keeps the configured page, so that gzip runs again only when it
# changes.
add_custom_command(
  OUTPUT ${ORVANE2_MANUAL_PAGE}.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -k -f ${ORVANE2_MANUAL_PAGE}
  DEPENDS ${ORVANE2_MANUAL_PAGE}
  VERBATIM)

set(ORVANE2_SAMPLE_DIR ${PROJECT_BINARY_DIR}/sample)
set(ORVANE2_SAMPLE_FILES ${ORVANE2_SAMPLE_DIR}/island.bmp ${ORVANE2_SAMPLE_DIR}/island_mask.bmp)
add_custom_command(
  OUTPUT ${ORVANE2_SAMPLE_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANE2_SAMPLE_DIR}
  COMMAND make_sample ${ORVANE2_SAMPLE_FILES}
  DEPENDS make_sample
  VERBATIM)

add_custom_target(installed_files ALL DEPENDS ${ORVANE2_MANUAL_PAGE}.gz ${ORVANE2_SAMPLE_FILES})

install(FILES ${ORVANE2_MANUAL_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ORVANE2_SAMPLE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane2)

# Everything an install puts under its prefix, the program included: the
# list that the install, make install and package tests hold the install
# rules to. Written into the build folder, one path a line, for the tests'
# scripts (tests/support/installed_files.sh reads it).
set(ORVANE2_INSTALLED_FILES
  bin/ORVANE2
  share/man/man1/ORVANE2.1.gz
  share/orvane2/island.bmp
  share/orvane2/island_mask.bmp
)
list(JOIN ORVANE2_INSTALLED_FILES "\n" installed_lines)
file(WRITE ${PROJECT_BINARY_DIR}/installed_files.txt "${installed_lines}\n")
