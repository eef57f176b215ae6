cmake_minimum_required(VERSION 3.16)

# What the unzipped Windows release holds: exactly the program, the sample
# pair, README.txt and the notices; a program that imports only Windows' own
# DLLs, so it runs on a machine with nothing installed; stripped, with its
# version information and the icon make_icon drew; and notices for exactly
# the libraries its link took pieces from.
#
#   cmake -DRELEASE=unzipped/ -DOBJDUMP=x86_64-w64-mingw32-objdump
#         -DWINDRES=x86_64-w64-mingw32-windres -DWRESTOOL=wrestool
#         -DLINK_MAP=program/ORVANE2.map -DICON=ORVANE2.ico -DVERSION=2.0
#         -DLINKED_PIECES=packaging/windows/linked-pieces.sh -P windows_release_test.cmake

file(GLOB held RELATIVE ${RELEASE} ${RELEASE}/*)
list(SORT held)
set(expected LICENSES.txt ORVANE2.exe README.txt island.bmp island_mask.bmp)
if(NOT held STREQUAL expected)
  message(FATAL_ERROR "the release holds \"${held}\", not \"${expected}\"")
endif()

# Part of Windows itself, or of its graphics driver (opengl32, glu32).
set(windows_own advapi32.dll gdi32.dll glu32.dll kernel32.dll msvcrt.dll opengl32.dll shell32.dll user32.dll winmm.dll)

execute_process(COMMAND ${OBJDUMP} -p ${RELEASE}/ORVANE2.exe
  OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ORVANE2.exe")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${dump}")
set(imported "")
foreach(line IN LISTS lines)
  string(REPLACE "DLL Name: " "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll)
  list(APPEND imported ${dll})
endforeach()
# The program cannot run without the GL, the window and the C runtime.
foreach(needed kernel32.dll msvcrt.dll opengl32.dll gdi32.dll)
  if(NOT needed IN_LIST imported)
    message(FATAL_ERROR "ORVANE2.exe does not import ${needed}; imports read: \"${imported}\"")
  endif()
endforeach()
set(foreign "")
foreach(dll IN LISTS imported)
  if(NOT dll IN_LIST windows_own)
    list(APPEND foreign ${dll})
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "ORVANE2.exe needs DLLs that Windows does not have: ${foreign}")
endif()

# Texts for Notepad: Windows' line ends throughout. Read as bytes, as
# reading text drops the carriage returns.
foreach(text README.txt LICENSES.txt)
  file(READ ${RELEASE}/${text} content HEX)
  string(REGEX REPLACE "(..)" "\\1," bytes "${content}")
  string(REGEX MATCHALL "0a," line_feeds "${bytes}")
  string(REGEX MATCHALL "0d,0a," line_ends "${bytes}")
  list(LENGTH line_feeds feeds)
  list(LENGTH line_ends crlfs)
  if(feeds EQUAL 0 OR NOT feeds EQUAL crlfs)
    message(FATAL_ERROR "${text}: ${crlfs} of its ${feeds} line ends are Windows' own")
  endif()
endforeach()

# README.txt names the version the program carries.
file(STRINGS ${RELEASE}/README.txt readme_title LIMIT_COUNT 1)
string(REPLACE "\r" "" readme_title "${readme_title}")
if(NOT readme_title STREQUAL "ORVANE2 ${VERSION} for Windows (64-bit)")
  message(FATAL_ERROR "README.txt's title is \"${readme_title}\", not ORVANE2 ${VERSION}'s")
endif()

# Stripped: no debug sections, no symbol table.
execute_process(COMMAND ${OBJDUMP} -h -t ${RELEASE}/ORVANE2.exe OUTPUT_VARIABLE sections RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ORVANE2.exe's sections")
endif()
string(REGEX MATCHALL "[.]debug[_a-z]*" debug "${sections}")
list(REMOVE_DUPLICATES debug)
if(debug)
  message(FATAL_ERROR "ORVANE2.exe keeps its debug sections: ${debug}")
endif()
if(NOT sections MATCHES "SYMBOL TABLE:[\r\n]+no symbols")
  message(FATAL_ERROR "ORVANE2.exe keeps its symbol table")
endif()

# The version information Explorer shows in Properties > Details.
execute_process(COMMAND ${WINDRES} -i ${RELEASE}/ORVANE2.exe -O rc OUTPUT_VARIABLE resources RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${WINDRES} could not read ORVANE2.exe's resources")
endif()
string(REPLACE "." ";" version_parts "${VERSION}")
list(GET version_parts 0 major)
list(GET version_parts 1 minor)
foreach(expected_line
    "FILEVERSION ${major}, ${minor}, 0, 0"
    "PRODUCTVERSION ${major}, ${minor}, 0, 0"
    "VALUE \"ProductName\", \"ORVANE2\""
    "VALUE \"ProductVersion\", \"${VERSION}\""
    "VALUE \"FileVersion\", \"${VERSION}\""
    "VALUE \"FileDescription\", \"Turns a colour picture and a height mask into a 3-D relief\""
    "VALUE \"OriginalFilename\", \"ORVANE2.exe\"")
  string(FIND "${resources}" "${expected_line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "ORVANE2.exe's version information lacks ${expected_line}:\n${resources}")
  endif()
endforeach()

# The icon: the one make_icon drew, all of its images. wrestool rebuilds an
# .ico from the program's icon group; it may pad the end.
execute_process(COMMAND ${WRESTOOL} -x -t14 -o ${RELEASE}/../icon-from-exe.ico ${RELEASE}/ORVANE2.exe RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${RELEASE}/../icon-from-exe.ico)
  message(FATAL_ERROR "ORVANE2.exe carries no icon")
endif()
file(SIZE ${ICON} icon_size)
file(READ ${ICON} drawn HEX)
file(READ ${RELEASE}/../icon-from-exe.ico carried HEX LIMIT ${icon_size})
if(NOT carried STREQUAL drawn)
  message(FATAL_ERROR "ORVANE2.exe's icon is not the one make_icon drew (${ICON})")
endif()
# Entries of 16, 32, 48 and 256 (written 0) pixels: bytes 6 + 16 i.
string(SUBSTRING "${drawn}" 8 4 count)
if(NOT count STREQUAL "0400")
  message(FATAL_ERROR "the icon holds ${count} (hex, little-endian) images, not 4")
endif()
set(widths "")
foreach(entry 0 1 2 3)
  math(EXPR at "(6 + 16 * ${entry}) * 2")
  string(SUBSTRING "${drawn}" ${at} 2 width)
  list(APPEND widths ${width})
endforeach()
if(NOT widths STREQUAL "10;20;30;00")
  message(FATAL_ERROR "the icon's images are ${widths} (hex) pixels wide, not 16, 32, 48 and 256")
endif()

# The notices: a section for each project whose pieces the link took, and
# among them every piece from outside the program's own build (paths in
# the map that are absolute), each with that project's licence.
execute_process(COMMAND bash ${LINKED_PIECES} ${LINK_MAP}
  OUTPUT_VARIABLE piece_paths RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${LINKED_PIECES} could not read ${LINK_MAP}")
endif()
string(REGEX REPLACE "\n$" "" piece_paths "${piece_paths}")
string(REPLACE "\n" ";" piece_paths "${piece_paths}")
set(linked "")
foreach(path IN LISTS piece_paths)
  get_filename_component(piece "${path}" NAME)
  list(APPEND linked ${piece})
endforeach()
list(REMOVE_DUPLICATES linked)
list(SORT linked)
if(NOT "libfreeglut_static.a" IN_LIST linked OR NOT "libmsvcrt.a" IN_LIST linked)
  message(FATAL_ERROR "the link map ${LINK_MAP} does not read as this program's link: \"${linked}\"")
endif()

file(READ ${RELEASE}/LICENSES.txt notices)
string(REPLACE "\r" "" notices "${notices}")
string(REGEX MATCHALL "\nLinked in: [^\n]+" listed_lines "${notices}")
set(listed "")
foreach(listed_line IN LISTS listed_lines)
  string(REPLACE "\nLinked in: " "" pieces "${listed_line}")
  string(REPLACE " " ";" pieces "${pieces}")
  list(APPEND listed ${pieces})
endforeach()
list(SORT listed)
if(NOT listed STREQUAL linked)
  message(FATAL_ERROR "LICENSES.txt names the pieces \"${listed}\"; the link took \"${linked}\"")
endif()
# Read from the map here too, not only through the script that the notices
# are written from: every object the link loaded whole is named, and so
# are the pieces every link of the program takes (its start-up objects,
# freeglut, the C runtime).
file(STRINGS ${LINK_MAP} whole_loads REGEX "^LOAD /[^ ]*[.]o$")
set(expected_pieces crt2.o crtbegin.o crtend.o libfreeglut_static.a libmsvcrt.a)
foreach(line IN LISTS whole_loads)
  get_filename_component(piece "${line}" NAME)
  list(APPEND expected_pieces ${piece})
endforeach()
foreach(piece IN LISTS expected_pieces)
  if(NOT piece IN_LIST listed)
    message(FATAL_ERROR "LICENSES.txt does not name ${piece}, which the link took")
  endif()
endforeach()
# Each piece's project and the words of its licence.
foreach(rule
    "libfreeglut_static[.]a|Permission is hereby granted, free of charge"
    "libmingw|the mingw-w64 project"
    "libgcc|GCC RUNTIME LIBRARY EXCEPTION")
  string(REPLACE "|" ";" rule "${rule}")
  list(GET rule 0 piece_pattern)
  list(GET rule 1 licence_words)
  # The section of that piece: from its "Linked in" line to the next one.
  string(REGEX MATCH "\nLinked in: [^\n]*${piece_pattern}[^\n]*\n" section_start "${notices}")
  if(NOT section_start)
    message(FATAL_ERROR "LICENSES.txt has no section for ${piece_pattern}")
  endif()
  string(FIND "${notices}" "${section_start}" from)
  string(SUBSTRING "${notices}" ${from} -1 section)
  string(SUBSTRING "${section}" 1 -1 rest)
  string(FIND "${rest}" "\nLinked in: " next)
  if(NOT next EQUAL -1)
    string(SUBSTRING "${rest}" 0 ${next} section)
  endif()
  string(FIND "${section}" "${licence_words}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "LICENSES.txt: the section for ${piece_pattern} lacks \"${licence_words}\"")
  endif()
endforeach()
