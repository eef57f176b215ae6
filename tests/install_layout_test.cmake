# What `cmake --install` gives a person: the files of the build's list (the
# program, its compressed manual page and the sample island), nothing else,
# and the installed program runs.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DCONSOLE_TEXT=... -DVERSION=... -P install_layout_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
# The build's list of what an install holds.
file(STRINGS "${BUILD_DIR}/installed_files.txt" expected)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}\nexpected: ${expected}")
endif()

# With no arguments the installed program prints its banner and usage.
execute_process(COMMAND "${CONSOLE_TEXT}" usage OUTPUT_VARIABLE expected)
execute_process(COMMAND "${PREFIX}/bin/ORVANE2" RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR NOT output STREQUAL expected)
  message(FATAL_ERROR "installed program: status ${status}, output:\n${output}\nexpected:\n${expected}\nerrors:\n${errors}")
endif()

execute_process(COMMAND gzip -dc "${PREFIX}/share/man/man1/ORVANE2.1.gz" OUTPUT_VARIABLE page)
string(REPLACE "." "[.]" version_pattern "${VERSION}")
if(NOT page MATCHES "^\\.TH ORVANE2 1 \"[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\" \"ORVANE2 ${version_pattern}\" ")
  message(FATAL_ERROR "the manual page does not start with its title line, date and version ${VERSION}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
