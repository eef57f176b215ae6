cmake_minimum_required(VERSION 3.16)

# What the unzipped Windows release holds: exactly the program, the sample
# pair and README.txt, and a program that imports only Windows' own DLLs, so
# it runs on a machine with nothing installed.
#
#   cmake -DRELEASE=unzipped/ -DOBJDUMP=x86_64-w64-mingw32-objdump -P windows_release_test.cmake

file(GLOB held RELATIVE ${RELEASE} ${RELEASE}/*)
list(SORT held)
set(expected ORVANE2.exe README.txt island.bmp island_mask.bmp)
if(NOT held STREQUAL expected)
  message(FATAL_ERROR "the release holds \"${held}\", not \"${expected}\"")
endif()

# Part of Windows itself, or of its graphics driver (opengl32, glu32).
set(windows_own advapi32.dll gdi32.dll glu32.dll kernel32.dll msvcrt.dll opengl32.dll user32.dll winmm.dll)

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

# A text for Notepad: Windows' line ends throughout. Read as bytes, as
# reading text drops the carriage returns.
file(READ ${RELEASE}/README.txt readme HEX)
string(REGEX REPLACE "(..)" "\\1," bytes "${readme}")
string(REGEX MATCHALL "0a," line_feeds "${bytes}")
string(REGEX MATCHALL "0d,0a," line_ends "${bytes}")
list(LENGTH line_feeds feeds)
list(LENGTH line_ends crlfs)
if(feeds EQUAL 0 OR NOT feeds EQUAL crlfs)
  message(FATAL_ERROR "README.txt: ${crlfs} of its ${feeds} line ends are Windows' own")
endif()
