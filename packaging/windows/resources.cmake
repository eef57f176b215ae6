# The program's version information and icon, as Explorer shows them. The
# icon is drawn from the sample island by the Linux build's make_icon and
# handed in as ORVANE2_WINDOWS_ICON (make windows does); a build without it
# (the frame timer's) carries the version information alone.
enable_language(RC)
set(ORVANE2_WINDOWS_ICON "" CACHE FILEPATH "The program's icon (.ico), written by make_icon")
set(ORVANE2_DESCRIPTION "Turns a colour picture and a height mask into a 3-D relief")
if(ORVANE2_WINDOWS_ICON)
  set(ORVANE2_ICON_LINE "1 ICON \"${ORVANE2_WINDOWS_ICON}\"")
else()
  set(ORVANE2_ICON_LINE "")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/ORVANE2.rc.in ${CMAKE_CURRENT_BINARY_DIR}/ORVANE2.rc @ONLY)
# The zip's README.txt, with the version and Windows' line ends, for every
# editor there.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
target_sources(ORVANE2 PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/ORVANE2.rc)
if(ORVANE2_WINDOWS_ICON)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/ORVANE2.rc PROPERTIES OBJECT_DEPENDS ${ORVANE2_WINDOWS_ICON})
endif()
